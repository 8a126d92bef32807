/*
 * Takes raw link texts, queues each one on the request gate, and parses it with parseSchemeLink
 * only once the gate lets it through. Web addresses go straight to the browser road; mavu links
 * are routed by host to one handler each. The webapp and category hosts are first checked against
 * the open collection. Handlers that need an icon call m_host.loadImage and finish in its
 * callback, which a QPointer guards in case the handler is destroyed meanwhile. The two video
 * handlers share openVideo and differ only in how they find an ID and build an address.
 */
#include "shell/UrlSchemeHandler.h"

#include "collection/ViewController.h"
#include "kit/Constants.h"
#include "kit/ImageExtensions.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "model/Category.h"
#include "platform/dialog/Toasts.h"
#include "platform/document/UndoManager.h"
#include "shell/BrowserRoad.h"
#include "shell/RequestGate.h"
#include "shell/SchemeLink.h"

#include <QPointer>

namespace shell {

namespace {

const QString OwnScheme = QStringLiteral("mavu");

// Text of the alert shown when a YouTube link carries a "v" that names no video. The lines, with
// blank lines between them, are joined by newlines.
QString youTubeUsage()
{
    return QStringList{QStringLiteral("Please use this format to open a Youtube video in Mavu:"), QString(),
                       QStringLiteral("    mavu://youtube/action?v=[Video URL or ID]"), QString(),
                       QStringLiteral("Where action can be: play (fullscreen), tv or open. Additionally you can add "
                                      "\"&fullscreen=true\" for the video open in fullscreen.")}
        .join(QLatin1Char('\n'));
}

} // namespace

// The four addresses start from the program's constants. As public fields they can be replaced
// after construction.
UrlSchemeHandler::UrlSchemeHandler(RequestHost host, RequestGate& gate, QObject* parent)
    : QObject(parent)
    , iconServiceBaseURL(IconServiceBaseURL())
    , youTubeSiteURL(YouTubeSiteURL())
    , vimeoSiteURL(VimeoSiteURL())
    , vimeoPlayerURL(VimeoPlayerURL())
    , m_host(std::move(host))
    , m_gate(gate)
{
}

void UrlSchemeHandler::handleURL(const QString& text)
{
    QPointer<UrlSchemeHandler> self(this);
    m_gate.perform([self, text] {
        if (self)
            self->dispatch(text);
    });
}

void UrlSchemeHandler::dispatch(const QString& text)
{
    // Checked when the link leaves the gate rather than when it arrives. A version browser opened
    // while the link waited therefore still drops it.
    if (Utility::shared().browsingVersions())
        return;
    const std::optional<SchemeLink> link = parseSchemeLink(text);
    if (!link)
        return;

    if (link->scheme == QLatin1String("http") || link->scheme == QLatin1String("https")) {
        // The scheme test reads the parsed link, but the raw text must also pass isWebAddress
        // before anything opens.
        if (isWebAddress(text) && m_host.browsers)
            m_host.browsers->openBrowserFor(link->url);
        return;
    }
    if (link->scheme != OwnScheme || link->host.isEmpty() || link->pathComponents.size() < 2)
        return;

    const QString& host = link->host;
    if (host == QLatin1String("webapp") || host == QLatin1String("category")) {
        ViewController* collection = m_host.collection ? m_host.collection() : nullptr;
        // Ready means a collection with a managed object context, outside the just-launched
        // period. Video links skip this check entirely.
        const bool ready = collection && collection->managedObjectContext() && !m_host.justLaunched();
        if (!ready) {
            m_gate.runAlert(Utility::shared().alert(
                QStringLiteral("Mavu Service"),
                QStringLiteral("Please be sure to have a collection open and a category selected before using this "
                               "service."),
                platform::AlertStyle::Critical, {QStringLiteral("OK")}));
            return;
        }
    }

    // Hosts other than these four fall through with nothing done.
    if (host == QLatin1String("webapp"))
        handleWebAppURL(link->action, link->value);
    else if (host == QLatin1String("category"))
        handleCategoryIconURL(link->action, link->value);
    else if (host == QLatin1String("youtube"))
        handleYouTubeURL(*link, link->action, link->fullscreen);
    else if (host == QLatin1String("vimeo"))
        handleVimeoURL(*link, link->action, link->fullscreen);
}

void UrlSchemeHandler::handleWebAppURL(const QString& action, const QString& value)
{
    if (action != QLatin1String("add"))
        return;
    // A value that does not decode to a record ends the link silently.
    const std::optional<WebAppRecord> record = decodeWebAppRecord(value);
    // Only web addresses become web apps: anything else would let a page plant an entry that
    // runs a local program.
    if (!record || !isWebAddress(record->url))
        return;

    const std::optional<QUrl> iconURL = iconServiceURL(iconServiceBaseURL, QStringLiteral("w"), record->iconName);
    // Without an icon address or a loader, the app is added at once with an empty image. Otherwise
    // the add waits until the load ends.
    if (!iconURL || !m_host.loadImage) {
        addWebApp(record->title, record->url, record->tags, platform::Image());
        return;
    }
    QPointer<UrlSchemeHandler> self(this);
    // The record is copied into the callback, which runs after this call has returned. The image
    // is used even when null, whereas a category icon is abandoned in that case.
    m_host.loadImage(*iconURL, [self, record = *record](const platform::Image& icon) {
        if (self)
            self->addWebApp(record.title, record.url, record.tags, icon);
    });
}

void UrlSchemeHandler::addWebApp(const QString& title, const QString& url, const QStringList& tags,
                                 const platform::Image& icon)
{
    ViewController* collection = m_host.collection ? m_host.collection() : nullptr;
    if (!collection)
        return;
    // If newWebappWith gives no app, nothing else happens, not even the undo name.
    App* app = collection->newWebappWith(title, url, icon);
    if (!app)
        return;
    // The link's tags are inserted only when the app came back without tags of its own.
    if (app->tags().count() == 0)
        collection->insertTags(tags, app);
    if (platform::UndoManager* undo = collection->undoManager())
        undo->setActionName(QStringLiteral("AppAdded"));
}

void UrlSchemeHandler::handleCategoryIconURL(const QString& action, const QString& value)
{
    if (action != QLatin1String("icon"))
        return;
    const std::optional<QString> name = decodeBase64Text(value);
    if (!name)
        return;
    const std::optional<QUrl> iconURL = iconServiceURL(iconServiceBaseURL, QStringLiteral("c"), *name);
    if (!iconURL || !m_host.loadImage)
        return;
    QPointer<UrlSchemeHandler> self(this);
    m_host.loadImage(*iconURL, [self, name = *name](const platform::Image& image) {
        if (self && !image.isNull())
            self->setCategoryIcon(name, image);
    });
}

void UrlSchemeHandler::setCategoryIcon(const QString&, const platform::Image& image)
{
    // The image is scaled to 64 by 64 and stored as PNG. An encoding that yields no bytes abandons
    // the change before the collection is touched.
    const QByteArray png = kit::imagePNGRepresentation(kit::resizeImageWithWidth(image, 64, 64, true));
    if (png.isEmpty())
        return;
    ViewController* collection = m_host.collection ? m_host.collection() : nullptr;
    Category* category = collection ? collection->currentCategory() : nullptr;
    if (collection) {
        if (platform::UndoManager* undo = collection->undoManager())
            undo->setActionName(QStringLiteral("CategoryIcon"));
        if (category)
            category->setIcon(png);
    }
    const QString categoryName = category && !category->name().isEmpty() ? category->name() : QStringLiteral("Unknow");
    // The toast shows the loaded image drawn as a white template, not the resized PNG. It is sent
    // even when no collection or category is there.
    const platform::Image tinted = kit::imageWithTintColor(image.withTemplate(true), platform::Color::whiteColor());
    auto toast = platform::Toasts::shared().send(QStringLiteral("New icon for the category \"%1\".").arg(categoryName),
                                                 QStringLiteral("New Category Icon"),
                                                 platform::ToastIcon(tinted.firstBitmap()));
    // send may return no toast; the duration is set only on one that was returned.
    if (toast)
        toast->setDuration(2);
    if (collection)
        collection->configureCategoriesViews();
}

void UrlSchemeHandler::handleYouTubeURL(const SchemeLink& link, const QString& action, bool fullscreen)
{
    // action is captured by reference. openVideo calls the address builder before it returns,
    // while the parameter still exists.
    openVideo(
        link, action, fullscreen, [](const QString& v) { return youTubeVideoID(v); },
        [this, &action](const std::optional<QString>& id) { return youTubeVideoAddress(youTubeSiteURL, action, id); },
        [this] {
            m_gate.runAlert(Utility::shared().alert(QStringLiteral("Youtube Video ID not found!"), youTubeUsage(),
                                                    platform::AlertStyle::Critical, {QStringLiteral("OK")}));
        });
}

void UrlSchemeHandler::handleVimeoURL(const SchemeLink& link, const QString& action, bool fullscreen)
{
    // No noVideoID is passed, so a Vimeo link whose "v" names no video is dropped without an
    // alert. The ID parser is given the host of vimeoSiteURL.
    openVideo(
        link, action, fullscreen, [this](const QString& v) { return vimeoVideoID(v, vimeoSiteURL.host()); },
        [this, &action](const std::optional<QString>& id) {
            return vimeoVideoAddress(vimeoSiteURL, vimeoPlayerURL, action, id);
        },
        {});
}

void UrlSchemeHandler::openVideo(const SchemeLink& link, const QString& action, bool fullscreen,
                                 const std::function<std::optional<QString>(const QString&)>& videoID,
                                 const std::function<QUrl(const std::optional<QString>&)>& address,
                                 const std::function<void()>& noVideoID)
{
    // Without a browser road nothing happens, not even for "close".
    if (!m_host.browsers)
        return;
    if (action == QLatin1String("close")) {
        m_host.browsers->closeAutoBrowser();
        return;
    }
    if (!link.videoReference) {
        // A link without "v" opens the site's page built for the action alone, never in full
        // screen.
        m_host.browsers->openVideoURL(address(std::nullopt), false, false);
        return;
    }
    const std::optional<QString> id = videoID(*link.videoReference);
    if (!id) {
        if (noVideoID)
            noVideoID();
        return;
    }
    // An address that does not parse is dropped without a word.
    const QUrl found = address(id);
    if (found.isValid())
        m_host.browsers->openVideoURL(found, fullscreen, false);
}

} // namespace shell
