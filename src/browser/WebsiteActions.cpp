/*
 * Maps each site action to its menu tag, its site and, where it has one, a path on the page's own
 * host, through one table indexed by the action's enum value, and builds from that table the
 * script each action runs in the page. All path actions share one script that sets window.location
 * on the current scheme and host; the others are built case by case, and every outside value
 * enters as a literal from javaScriptString. The per-site menu entries carry the same tags, and
 * makeWebsiteActionsSubmenu turns them into items whose tag and represented site let the receiver
 * find the action again through actionForMenuTag.
 */
#include "browser/WebsiteActions.h"

#include "platform/menu/Menu.h"
#include "platform/text/UrlText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace browser {

namespace {

using Action = WebBrowserWebsiteActions;
using Site = WebBrowserWebsite;

// Each action with its tag, its site and, for a path script, the path on the page's own host.
struct ActionInfo {
    Action action;
    // Unique across the table; websiteMenuEntries uses the same numbers, and actionForMenuTag
    // returns the row that has it.
    int tag;
    Site site;
    // Relative, without a leading slash; websiteActionScript puts "/" in front.
    const char* path; // none: a script of its own
};

// A row's position must equal its action's enum value, because infoOf indexes by that value; the
// 31 rows follow the enum's order.
constexpr ActionInfo actionTable[] = {
    {Action::youtube_tv, 10, Site::youtube, nullptr},
    {Action::youtube_embed, 11, Site::youtube, nullptr},
    {Action::youtube_account, 12, Site::youtube, "feed/account"},
    {Action::youtube_trending, 13, Site::youtube, "feed/trending"},
    {Action::youtube_dashboard, 14, Site::youtube, "dashboard"},
    {Action::youtube_history, 15, Site::youtube, "feed/history"},
    {Action::youtube_subscription, 16, Site::youtube, "feed/subscriptions"},
    {Action::facebook_profile, 20, Site::facebook, "me"},
    {Action::facebook_messages, 21, Site::facebook, nullptr},
    {Action::facebook_settings, 22, Site::facebook, "settings"},
    {Action::facebook_privacy, 23, Site::facebook, "settings?tab=privacy"},
    {Action::facebook_activity, 24, Site::facebook, "me/allactivity"},
    {Action::vimeo_embed, 30, Site::vimeo, nullptr},
    {Action::vimeo_couchmode, 31, Site::vimeo, "couchmode"},
    {Action::vimeo_watchlater, 32, Site::vimeo, "watchlater"},
    {Action::vimeo_videos, 33, Site::vimeo, "manage/videos"},
    {Action::vimeo_staffpicks, 34, Site::vimeo, "channels/staffpicks"},
    {Action::vimeo_categories, 35, Site::vimeo, "categories"},
    {Action::vimeo_channels, 36, Site::vimeo, "channels"},
    {Action::vimeo_groups, 37, Site::vimeo, "groups"},
    {Action::vimeo_messages, 38, Site::vimeo, "messages"},
    {Action::vimeo_settings, 39, Site::vimeo, "settings"},
    {Action::twitter_notifications, 40, Site::twitter, "i/notifications"},
    {Action::twitter_messages, 41, Site::twitter, "messages"},
    {Action::twitter_followers, 42, Site::twitter, "followers"},
    {Action::twitter_following, 43, Site::twitter, "following"},
    {Action::twitter_likes, 44, Site::twitter, nullptr},
    {Action::twitter_lists, 45, Site::twitter, nullptr},
    {Action::twitter_account, 46, Site::twitter, "account"},
    {Action::twitter_settings, 47, Site::twitter, "settings/account"},
    {Action::twitch_embed, 48, Site::twitch, nullptr},
};

const ActionInfo& infoOf(Action action)
{
    // Indexes by the enumerator's value, so it holds only while actionTable keeps all actions in
    // enum order: facebook_messages is value 8 and row 8.
    return actionTable[static_cast<int>(action)];
}

QString watchPagePrefix()
{
    return QStringLiteral("https://") + sites::YouTubeWebHost + QStringLiteral("/watch?v=");
}

// `window.location = ` an address made on the page's own scheme and host.
QString onOwnHost(const QString& rest)
{
    // `rest` is appended as code, not quoted, so callers pass a literal from javaScriptString or
    // an expression joined to one.
    return QStringLiteral("window.location = document.location.protocol+\"//\"+document.location.host+") + rest;
}

QString screenNameExpression()
{
    // On the mobile host the name is the screen_name of the first user under
    // window.__INITIAL_STATE__.entities.users.entities; elsewhere it is the screenName dataset
    // value of a nested child of the first element with class current-user. The host compared
    // against goes in as a string literal.
    return QStringLiteral("((window.location.hostname == ") + javaScriptString(sites::TwitterMobileHost)
           + QStringLiteral(")?(window.__INITIAL_STATE__.entities.users.entities[Object.keys(window.__INITIAL_STATE__"
                            ".entities.users.entities)[0]].screen_name):(document.getElementsByClassName('current-user')"
                            "[0].children[0].children[0].children[0].dataset.screenName))");
}

} // namespace

std::optional<WebBrowserWebsite> websiteFromRawValue(int raw)
{
    // Accepts exactly the enumerators' values 0 to 4, so the cast never makes a value outside the
    // enum.
    if (raw < 0 || raw > 4)
        return std::nullopt;
    return static_cast<Site>(raw);
}

QString websiteName(WebBrowserWebsite site)
{
    switch (site) {
    case Site::youtube:
        return QStringLiteral("YouTube");
    case Site::facebook:
        return QStringLiteral("Facebook");
    case Site::twitter:
        return QStringLiteral("Twitter");
    case Site::vimeo:
        return QStringLiteral("Vimeo");
    case Site::twitch:
        return QStringLiteral("Twitch");
    }
    // Reached only for a value outside the five enumerators.
    return QString();
}

int menuTag(WebBrowserWebsiteActions action)
{
    return infoOf(action).tag;
}

std::optional<WebBrowserWebsiteActions> actionForMenuTag(int tag)
{
    // Linear scan over the 31 rows; because the tags are unique, the first match is the only one.
    for (const ActionInfo& info : actionTable)
        if (info.tag == tag)
            return info.action;
    return std::nullopt;
}

WebBrowserWebsite websiteOfAction(WebBrowserWebsiteActions action)
{
    return infoOf(action).site;
}

std::optional<WebBrowserWebsite> mainMenuWebsiteForHost(const QString& host)
{
    if (host.contains(sites::YouTubeDomain))
        return Site::youtube;
    if (host.contains(sites::FacebookDomain))
        return Site::facebook;
    if (host.contains(sites::VimeoDomain))
        return Site::vimeo;
    if (host.contains(sites::TwitterDomain))
        return Site::twitter;
    return std::nullopt;
}

WebBrowserWebsiteActions playerActionForHost(const QString& host)
{
    // Every other host, Facebook and Twitter included, gets the Twitch player action.
    if (host.contains(sites::YouTubeDomain))
        return Action::youtube_embed;
    if (host.contains(sites::VimeoDomain))
        return Action::vimeo_embed;
    return Action::twitch_embed;
}

bool isOnYouTubeWatchPage(const QString& addressText)
{
    // A plain substring test on the whole text, so any address on the mobile host counts, whether
    // or not it is a watch page.
    return addressText.contains(watchPagePrefix()) || addressText.contains(sites::YouTubeMobileHost);
}

std::optional<QString> youTubeVideoIdentifier(const QUrl& address)
{
    // Anchored at both ends, so the value must be exactly 11 characters long; "abc" or a
    // 12-character value gives none.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z0-9_-]{11}$"));
    const std::optional<QString> value = platform::queryItemValue(address, QStringLiteral("v"));
    if (!value || !identifier.match(*value).hasMatch())
        return std::nullopt;
    return value;
}

QString javaScriptString(const QString& text)
{
    // JSON text is a JavaScript literal, except for the two line separators JSON leaves raw.
    QString literal = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    // Strips the array brackets and keeps the quotes: the text a"b becomes ["a\"b"] and then
    // "a\"b".
    literal = literal.mid(1, literal.size() - 2);
    literal.replace(QChar(0x2028), QLatin1String("\\u2028"));
    literal.replace(QChar(0x2029), QLatin1String("\\u2029"));
    return literal;
}

std::optional<QString> websiteActionScript(WebBrowserWebsiteActions action, const QUrl& address)
{
    const ActionInfo& info = infoOf(action);
    // All path actions share one script: youtube_account gives window.location =
    // document.location.protocol+"//"+document.location.host+"/feed/account".
    if (info.path)
        return onOwnHost(javaScriptString(QLatin1Char('/') + QLatin1String(info.path)));
    switch (action) {
    case Action::youtube_tv:
    case Action::youtube_embed: {
        const std::optional<QString> video = youTubeVideoIdentifier(address);
        // A YouTube video action without a valid v= value returns none, so no script runs.
        if (!video)
            return std::nullopt;
        const QString target = action == Action::youtube_tv
                                   ? QStringLiteral("https://") + sites::YouTubeWebHost + QStringLiteral("/tv#/watch?v=") + *video
                                   : QStringLiteral("https://") + sites::YouTubeWebHost + QStringLiteral("/embed/") + *video
                                         + QStringLiteral("?autoplay=1");
        return QStringLiteral("window.location = ") + javaScriptString(target);
    }
    case Action::facebook_messages:
        // Opens the window from page script; websiteActionWindowAddress returns the same address,
        // so the caller can open it itself.
        return QStringLiteral("window.open(")
               + javaScriptString(QStringLiteral("https://") + sites::FacebookWebHost + QStringLiteral("/messages/"))
               + QLatin1Char(')');
    case Action::vimeo_embed:
        return QStringLiteral("window.location = ")
               + javaScriptString(QStringLiteral("https://") + sites::VimeoPlayerHost + QStringLiteral("/video/"))
               + QStringLiteral("+document.getElementsByTagName('video')[0].baseURI.split('/').slice(-1)[0]"
                                "+\"?autoplay=true\"");
    case Action::twitter_likes:
    case Action::twitter_lists:
        // Builds "/" + screen name + "/likes" or "/lists" at run time and loads it on the page's
        // own host.
        return onOwnHost(QStringLiteral("\"/\"+") + screenNameExpression() + QStringLiteral("+")
                         + javaScriptString(action == Action::twitter_likes ? QStringLiteral("/likes")
                                                                            : QStringLiteral("/lists")));
    case Action::twitch_embed:
        return QStringLiteral("var turl=document.location.href.split(\"/\");(function(player){window.location=")
               + javaScriptString(QStringLiteral("https://") + sites::TwitchPlayerHost + QStringLiteral("/?volume=0.5&!muted&"))
               + QStringLiteral("+player})(document.location.host===") + javaScriptString(sites::TwitchWebHost)
               + QStringLiteral("?turl[3]===\"videos\"?\"video=v\"+turl[4]:\"channel=\"+turl[3]:\"channel=\"+turl[3]);");
    default:
        // Each action without a path has a case above, and path actions returned earlier.
        return std::nullopt;
    }
}

std::optional<QUrl> websiteActionWindowAddress(WebBrowserWebsiteActions action)
{
    // Only Facebook's messages opens a window; the address matches the one in that action's
    // window.open script.
    if (action == Action::facebook_messages)
        return QUrl(QStringLiteral("https://") + sites::FacebookWebHost + QStringLiteral("/messages/"));
    return std::nullopt;
}

QString scriptReportingFailure(const QString& script)
{
    // The script sits as statements before ";return", so its own value is dropped; a thrown
    // exception gives "failed", anything else gives "ok".
    return QStringLiteral("(function(){try{") + script + QStringLiteral(";return \"ok\";}catch(e){return \"failed\";}})()");
}

QList<WebsiteMenuEntry> websiteMenuEntries(WebBrowserWebsite site)
{
    // Builds entries with no key equivalent, no tool tip and no watch-page requirement.
    const auto plain = [](const char* title, int tag) { return WebsiteMenuEntry{QString::fromLatin1(title), tag, {}, {}, false}; };
    const QString pip = QStringLiteral("Play Video in PiP");
    const QString pipTip = QStringLiteral("Play Video in Picture-in-Picture mode");
    // A default entry has an empty title, which isSeparator reads as a separator.
    const WebsiteMenuEntry separator;
    switch (site) {
    case Site::youtube:
        // Tags 11 and 10 are youtube_embed and youtube_tv, the two actions that need a video
        // identifier, so only these two need a watch page.
        return {
            WebsiteMenuEntry{pip, 11, QStringLiteral("p"), pipTip, true},
            WebsiteMenuEntry{QStringLiteral("Play on YouTube for TV"), 10, {}, {}, true},
            separator,
            plain("Account", 12),
            plain("Subscription", 16),
            plain("History", 15),
            plain("Trending", 13),
            plain("Dashboard", 14),
        };
    case Site::facebook:
        return {
            plain("Profile", 20),  plain("Messages", 21), plain("Activity", 24),
            separator,
            plain("Privacy", 23),  plain("Settings", 22),
        };
    case Site::twitter:
        return {
            plain("Likes", 44),     plain("Notifications", 40), plain("Messages", 41),
            plain("Following", 43), plain("Followers", 42),     plain("Lists", 45),
            separator,
            plain("Account", 46),   plain("Settings", 47),
        };
    case Site::vimeo:
        return {
            WebsiteMenuEntry{pip, 30, QStringLiteral("p"), pipTip, false},
            plain("Vimeo Couch Mode", 31),
            separator,
            plain("Videos", 33),
            plain("Watch Later", 32),
            plain("Messages", 38),
            separator,
            plain("Staff Picks", 34),
            plain("Categories", 35),
            plain("Channels", 36),
            plain("Groups", 37),
            separator,
            plain("Settings", 39),
        };
    case Site::twitch:
        // Twitch has no entries, so its submenu is empty.
        return {};
    }
    return {};
}

platform::Menu* makeWebsiteActionsSubmenu(WebBrowserWebsite site, const QString& addressText, QObject* target)
{
    auto* menu = new platform::Menu(site == Site::twitch ? QString() : websiteName(site));
    // The items keep the enabled state set here.
    menu->setAutoenablesItems(false);
    // Computed once from the given text and applied to every item that needs a watch page.
    const bool onWatchPage = isOnYouTubeWatchPage(addressText);
    for (const WebsiteMenuEntry& entry : websiteMenuEntries(site)) {
        if (entry.isSeparator()) {
            menu->addSeparator();
            continue;
        }
        // Every item sends the same selector, and the receiver tells items apart by the tag and
        // site set next: tag 16 maps back through actionForMenuTag to youtube_subscription.
        auto* item = new platform::MenuItem(entry.title, QStringLiteral("performWebsiteAction"), entry.keyEquivalent);
        item->setTarget(target);
        // QVariant::fromValue depends on the Q_DECLARE_METATYPE for WebBrowserWebsite in the
        // header.
        item->setRepresentedObject(QVariant::fromValue(site));
        item->setTag(entry.tag);
        if (!entry.keyEquivalent.isEmpty())
            // Shift with Command: Shift alone would take every capital "P" typed into the page.
            item->setKeyEquivalentModifierMask(platform::KeyModifier::Shift | platform::KeyModifier::Command);
        if (!entry.toolTip.isEmpty())
            item->setToolTip(entry.toolTip);
        if (entry.needsWatchPage)
            item->setEnabled(onWatchPage);
        menu->addItem(item);
    }
    return menu;
}

} // namespace browser
