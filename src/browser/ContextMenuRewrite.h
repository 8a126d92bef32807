#pragma once
// What the browser makes of the page's context menu before it shows: the entries that would
// open a new window, download or save are hidden or retitled, and the browser's own submenus (the
// site's actions, "Browser Size", "User-Agent") are inserted between two separators above the
// menu's first separator.
#include <QString>

#include <functional>
#include <optional>

namespace platform {
class Menu;
class MenuItem;
}

namespace browser {

// The identifiers the context menu's entries carry.
extern const QString OpenLinkInNewWindowIdentifier;
extern const QString DownloadImageIdentifier;
extern const QString DownloadLinkedFileIdentifier;
extern const QString OpenFrameInNewWindowIdentifier;
extern const QString OpenImageInNewWindowIdentifier;
// The engine's own entries that save the page or show its source in a new window: hidden too.
extern const QString SavePageIdentifier;
extern const QString ViewSourceIdentifier;
// The engine's entry that opens the developer tools on the element under the pointer.
extern const QString InspectElementIdentifier;

// An item's identifier (its object name).
QString menuItemIdentifier(const platform::MenuItem* item);

// The site whose actions the context menu offers for a page, as the raw value of the website
// list (0 YouTube, 1 Facebook, 2 Twitter, 3 Vimeo): the first of YouTube, Facebook, Vimeo and
// Twitter whose domain the address contains anywhere. Twitch is not offered here.
std::optional<int> contextMenuSite(const QString& address);

// Makers of the inserted items; a maker that is empty or answers none inserts nothing.
struct ContextMenuSubmenus {
    std::function<platform::MenuItem*()> userAgent;
    std::function<platform::MenuItem*()> browserSize;
    std::function<platform::MenuItem*(int site)> websiteActions;
};

// Rewrites `menu` for the page at `address`. The browser's size and user-agent items come only
// for a page of a browser window (`ofBrowser`). A menu without separator gets the insertions
// at its end.
void rewriteContextMenu(platform::Menu* menu, const QString& address, bool ofBrowser,
                        const ContextMenuSubmenus& submenus);

} // namespace browser
