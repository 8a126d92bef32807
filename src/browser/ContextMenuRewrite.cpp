/*
 * Adjusts a page's context menu in two passes: the first hides or retitles entries by their
 * identifier (the item's object name), the second inserts the browser's own items. They go in at
 * the first item with an empty title, taken as the menu's first separator, or at the menu's end
 * when none has one. The site whose actions are offered comes from contextMenuSite, which tries
 * the sites in a fixed order against the whole address.
 */
#include "browser/ContextMenuRewrite.h"

#include "browser/WebsiteActions.h"
#include "platform/menu/Menu.h"

namespace browser {

const QString OpenLinkInNewWindowIdentifier = QStringLiteral("WKMenuItemIdentifierOpenLinkInNewWindow");
const QString DownloadImageIdentifier = QStringLiteral("WKMenuItemIdentifierDownloadImage");
const QString DownloadLinkedFileIdentifier = QStringLiteral("WKMenuItemIdentifierDownloadLinkedFile");
const QString OpenFrameInNewWindowIdentifier = QStringLiteral("WKMenuItemIdentifierOpenFrameInNewWindow");
const QString OpenImageInNewWindowIdentifier = QStringLiteral("WKMenuItemIdentifierOpenImageInNewWindow");
const QString SavePageIdentifier = QStringLiteral("SavePage");
const QString ViewSourceIdentifier = QStringLiteral("ViewSource");
const QString InspectElementIdentifier = QStringLiteral("InspectElement");

// A null item gives an empty identifier, which rewriteContextMenu skips, as it skips items that
// carry no object name.
QString menuItemIdentifier(const platform::MenuItem* item)
{
    return item ? item->objectName() : QString();
}

std::optional<int> contextMenuSite(const QString& address)
{
    // In the order the sites are tried; the whole address counts, not only its host.
    const std::pair<QString, WebBrowserWebsite> domains[] = {{sites::YouTubeDomain, WebBrowserWebsite::youtube},
                                                             {sites::FacebookDomain, WebBrowserWebsite::facebook},
                                                             {sites::VimeoDomain, WebBrowserWebsite::vimeo},
                                                             {sites::TwitterDomain, WebBrowserWebsite::twitter}};
    // Only the first match counts: an address holding both YouTube's and Vimeo's domains, say one
    // in its query, gives YouTube.
    for (const auto& [domain, site] : domains)
        if (address.contains(domain))
            return int(site);
    return std::nullopt;
}

void rewriteContextMenu(platform::Menu* menu, const QString& address, bool ofBrowser,
                        const ContextMenuSubmenus& submenus)
{
    if (!menu)
        return;
    for (platform::MenuItem* item : menu->items()) {
        const QString identifier = menuItemIdentifier(item);
        if (identifier.isEmpty())
            continue;
        if (identifier == OpenLinkInNewWindowIdentifier || identifier == DownloadImageIdentifier
            || identifier == DownloadLinkedFileIdentifier || identifier == SavePageIdentifier
            || identifier == ViewSourceIdentifier)
            item->setHidden(true);
        else if (identifier == OpenFrameInNewWindowIdentifier)
            item->setTitle(QStringLiteral("Open Frame in Current Window"));
        else if (identifier == OpenImageInNewWindowIdentifier)
            item->setTitle(QStringLiteral("Open Image"));
    }

    // Each insertion goes to the same place, so it lands above the ones before it.
    int at = menu->numberOfItems();
    // When no item has an empty title, `at` stays at the count, so every insertion appends, each
    // still landing above the one before it.
    for (int index = 0; index < menu->numberOfItems(); ++index) {
        if (menu->itemAt(index)->title().isEmpty()) {
            at = index;
            break;
        }
    }
    // `at` never changes after the search, so each later insertion pushes the earlier ones down; a
    // maker that answers null adds nothing.
    const auto insert = [&](platform::MenuItem* item) {
        if (item)
            menu->insertItem(item, at);
    };
    // Traced for a browser page on a known site, the menu reads from the top: separator, site
    // actions, browser size, user agent, separator, then the separator that was found.
    insert(platform::MenuItem::separatorItem());
    if (ofBrowser) {
        if (submenus.userAgent)
            insert(submenus.userAgent());
        if (submenus.browserSize)
            insert(submenus.browserSize());
    }
    if (const std::optional<int> site = contextMenuSite(address); site && submenus.websiteActions)
        insert(submenus.websiteActions(*site));
    insert(platform::MenuItem::separatorItem());
}

} // namespace browser
