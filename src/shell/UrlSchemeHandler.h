#pragma once
// Links that other programs hand to Mavu: its own scheme, "mavu://<host>/<action>[/<value>]"
// (see SchemeLink.h), and web addresses.
//
// - "webapp/add/<record>" adds a web app with its tags to the front collection's current
//   category; "category/icon/<name>" gives the current category an icon of the online icon
//   service. Both refuse with an alert while no collection is open or in the first 10 s after
//   launch. A record whose address is not an http or https address with a host is ignored.
// - "youtube/<action>?v=…" and "vimeo/<action>?v=…" open a video (action "play" or "watch":
//   the player, "tv" or "couchmode": the TV pages, anything else: the video's page), in full
//   screen for "play", "tv" and "couchmode" unless "fullscreen=<value>" says otherwise;
//   action "close" closes the windows opened for videos.
// - An http or https address opens in a new browser window.
// Everything else is ignored, and so is every link while a version browser is open.
//
// Icons load in the background; the steps after a load run when it has ended. Links wait while
// an alert of theirs (or of a Service) is open. Main thread only.
#include "shell/RequestHost.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace shell {

class RequestGate;
struct SchemeLink;

class UrlSchemeHandler : public QObject {
    Q_OBJECT
public:
    UrlSchemeHandler(RequestHost host, RequestGate& gate, QObject* parent = nullptr);

    // A link as its raw text; it waits while an alert of the gate is open.
    void handleURL(const QString& text);

    // The addresses used by the links (settings of the program; tests point them elsewhere).
    QUrl iconServiceBaseURL;
    QUrl youTubeSiteURL;
    QUrl vimeoSiteURL;
    QUrl vimeoPlayerURL;

private:
    void dispatch(const QString& text);
    void handleWebAppURL(const QString& action, const QString& value);
    void handleCategoryIconURL(const QString& action, const QString& value);
    void handleYouTubeURL(const SchemeLink& link, const QString& action, bool fullscreen);
    void handleVimeoURL(const SchemeLink& link, const QString& action, bool fullscreen);
    // What both video sites do with a link: "close" closes the windows opened for videos, a link
    // without "v" opens the site's page for the action, one with "v" the video found in it
    // (`videoID`), in full screen when asked; `noVideoID` tells a "v" that names no video.
    void openVideo(const SchemeLink& link, const QString& action, bool fullscreen,
        const std::function<std::optional<QString>(const QString&)>& videoID,
        const std::function<QUrl(const std::optional<QString>&)>& address, const std::function<void()>& noVideoID);
    void addWebApp(const QString& title, const QString& url, const QStringList& tags, const platform::Image& icon);
    void setCategoryIcon(const QString& name, const platform::Image& image);

    RequestHost m_host;
    RequestGate& m_gate;
};

} // namespace shell
