#pragma once
// The site commands of the built-in browser, without any widget: the five sites that have
// them, their actions with the menu tags that choose them, the submenus that list them, which
// site a page belongs to, and the page scripts the actions run.
//
// Nothing read from the page's address is pasted into script text as code: every value that
// enters a script is a JavaScript string literal (javaScriptString), and a YouTube video
// identifier must be 11 letters, digits, "-" or "_" before it is used at all.
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>
#include <optional>

class QObject;
namespace platform {
class Menu;
}

enum class WebBrowserWebsite { youtube = 0, facebook = 1, twitter = 2, vimeo = 3, twitch = 4 };

enum class WebBrowserWebsiteActions {
    youtube_tv = 0,
    youtube_embed,
    youtube_account,
    youtube_trending,
    youtube_dashboard,
    youtube_history,
    youtube_subscription,
    facebook_profile,
    facebook_messages,
    facebook_settings,
    facebook_privacy,
    facebook_activity,
    vimeo_embed,
    vimeo_couchmode,
    vimeo_watchlater,
    vimeo_videos,
    vimeo_staffpicks,
    vimeo_categories,
    vimeo_channels,
    vimeo_groups,
    vimeo_messages,
    vimeo_settings,
    twitter_notifications,
    twitter_messages,
    twitter_followers,
    twitter_following,
    twitter_likes,
    twitter_lists,
    twitter_account,
    twitter_settings,
    twitch_embed,
};

namespace browser {

// Hosts of the outside services.
namespace sites {
inline const QString YouTubeDomain = QStringLiteral("youtube.com");
inline const QString FacebookDomain = QStringLiteral("facebook.com");
inline const QString VimeoDomain = QStringLiteral("vimeo.com");
inline const QString TwitterDomain = QStringLiteral("twitter.com");
inline const QString YouTubeWebHost = QStringLiteral("www.youtube.com");
inline const QString YouTubeMobileHost = QStringLiteral("m.youtube.com");
inline const QString FacebookWebHost = QStringLiteral("www.facebook.com");
inline const QString VimeoPlayerHost = QStringLiteral("player.vimeo.com");
inline const QString TwitchPlayerHost = QStringLiteral("player.twitch.tv");
inline const QString TwitchWebHost = QStringLiteral("www.twitch.tv");
inline const QString TwitterMobileHost = QStringLiteral("mobile.twitter.com");
} // namespace sites

// The site of a raw value 0 to 4; none for any other.
std::optional<WebBrowserWebsite> websiteFromRawValue(int raw);
// "YouTube", "Facebook", "Twitter", "Vimeo", "Twitch".
QString websiteName(WebBrowserWebsite site);

// The action's menu tag (10-16, 20-24, 30-39, 40-47, 48) and the action of a tag; tags 17-19,
// 25-29 and those outside 10-48 choose none.
int menuTag(WebBrowserWebsiteActions action);
std::optional<WebBrowserWebsiteActions> actionForMenuTag(int tag);
// The site an action belongs to.
WebBrowserWebsite websiteOfAction(WebBrowserWebsiteActions action);

// The site whose actions the main menu offers for a page host: YouTube, Facebook, Vimeo, then
// Twitter, each when the host contains its domain; none for any other host (Twitch too).
std::optional<WebBrowserWebsite> mainMenuWebsiteForHost(const QString& host);
// The player action the title bar's video button runs for a page host: YouTube's or Vimeo's
// embedded player on their hosts, Twitch's on any other.
WebBrowserWebsiteActions playerActionForHost(const QString& host);

// The address text shows a YouTube video: it holds the watch-page prefix or the mobile host.
bool isOnYouTubeWatchPage(const QString& addressText);
// The value of the query item "v" when it is a YouTube video identifier (11 of A-Z, a-z, 0-9,
// "-", "_"); none otherwise.
std::optional<QString> youTubeVideoIdentifier(const QUrl& address);

// The text as a JavaScript string literal, in double quotes.
QString javaScriptString(const QString& text);
// The script of an action for a page at `address`; none when the action cannot run there (a
// YouTube video action without a video identifier).
std::optional<QString> websiteActionScript(WebBrowserWebsiteActions action, const QUrl& address);
// The address an action opens in a new window (Facebook's messages), which a script the program
// runs cannot open itself: the engine lets a page open windows only on the person's click. None
// for the actions that stay in the page.
std::optional<QUrl> websiteActionWindowAddress(WebBrowserWebsiteActions action);
// The script wrapped so that its result tells whether it failed: "ok" or "failed".
QString scriptReportingFailure(const QString& script);

// One entry of a site's submenu; a separator has no title.
struct WebsiteMenuEntry {
    QString title;
    int tag = 0;
    QString keyEquivalent;
    QString toolTip;
    bool needsWatchPage = false;
    bool isSeparator() const { return title.isEmpty(); }
};
// The entries of a site's submenu, in order (Twitch has none).
QList<WebsiteMenuEntry> websiteMenuEntries(WebBrowserWebsite site);
// The submenu of a site for a page at `addressText`: each item sends "performWebsiteAction" to
// `target` (the web view it was built for) with the site as represented object; YouTube's two
// video items are enabled only on a watch page, a state the menu keeps (it does not
// autoenable). Titled with the site name (Twitch: untitled).
platform::Menu* makeWebsiteActionsSubmenu(WebBrowserWebsite site, const QString& addressText, QObject* target);

} // namespace browser

Q_DECLARE_METATYPE(WebBrowserWebsite)
