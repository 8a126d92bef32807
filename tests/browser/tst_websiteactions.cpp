// Website actions without a page: which tag chooses which action, which actions each site's
// submenu lists (titles, tags, key equivalents, enabled state, the web view they act on), the
// scripts the actions run (and the addresses whose page data they refuse), and which site a host
// belongs to.
#include "TestMain.h"
#include "browser/WebsiteActions.h"
#include "platform/menu/Menu.h"

#include <QtTest>
#include <memory>

using Action = WebBrowserWebsiteActions;
using Site = WebBrowserWebsite;

namespace {

// Its v value has 11 characters; rows append to this address to lengthen the identifier or to add
// other parameters.
const QString watchPage = QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ");

// "Title:tag" per item, "-" per separator; a disabled item ends with "(off)".
QStringList describe(const platform::Menu& menu)
{
    QStringList lines;
    for (platform::MenuItem* item : menu.items()) {
        // A separator has no title worth comparing, so it becomes a bare "-" and the loop moves
        // on.
        if (item->isSeparatorItem()) {
            lines << QStringLiteral("-");
            continue;
        }
        lines << item->title() + QLatin1Char(':') + QString::number(item->tag())
                     + (item->isEnabled() ? QString() : QStringLiteral("(off)"));
    }
    return lines;
}

} // namespace

class TestWebsiteActions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sites_data()
    {
        // Raw values 0 to 4 name a site; an empty name in a row means no site exists for that
        // value, as for 5 and -1.
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << "YouTube";
        QTest::newRow("1") << 1 << "Facebook";
        QTest::newRow("2") << 2 << "Twitter";
        QTest::newRow("3") << 3 << "Vimeo";
        QTest::newRow("4") << 4 << "Twitch";
        QTest::newRow("5") << 5 << "";
        QTest::newRow("-1") << -1 << "";
    }

    void sites()
    {
        QFETCH(int, raw);
        QFETCH(QString, name);
        const std::optional<Site> site = browser::websiteFromRawValue(raw);
        // A site exists exactly when the row gives a name, so the name is compared only for 0 to
        // 4.
        QCOMPARE(site.has_value(), !name.isEmpty());
        if (site)
            QCOMPARE(browser::websiteName(*site), name);
    }

    void tags()
    {
        // Every tag from 0 to 60: the ranges 10-16, 20-24, 30-39, 40-47 and 48 choose the
        // actions in order, every other tag none.
        QList<int> used;
        // used ends up holding the 31 valid tags in order, so a tag's index in it is the raw
        // action value that tag chooses: tag 10 is index 0, tag 20 index 7, tag 30 index 12 and
        // tag 48 index 30.
        for (int tag = 10; tag <= 16; ++tag)
            used << tag;
        for (int tag = 20; tag <= 24; ++tag)
            used << tag;
        for (int tag = 30; tag <= 48; ++tag)
            used << tag;
        // Each tag is checked both ways: the action found for it has the expected raw value, and
        // menuTag turns that action back into the same tag; tags such as 17, 25 or 49 yield no
        // action.
        for (int tag = 0; tag <= 60; ++tag) {
            const std::optional<Action> action = browser::actionForMenuTag(tag);
            const qsizetype index = used.indexOf(tag);
            QCOMPARE(action.has_value(), index >= 0);
            if (action) {
                QCOMPARE(static_cast<int>(*action), int(index));
                QCOMPARE(browser::menuTag(*action), tag);
            }
        }
    }

    void actionsBelongToTheirSite()
    {
        // Each pair gives the last raw action value of a site, so the sites own 0-6, 7-11, 12-21,
        // 22-29 and 30, matching the tag ranges 10-16, 20-24, 30-39, 40-47 and 48.
        const QList<std::pair<int, Site>> ranges = {
            {6, Site::youtube}, {11, Site::facebook}, {21, Site::vimeo}, {29, Site::twitter}, {30, Site::twitch}};
        // raw is declared outside both loops, so each site's range starts where the previous one
        // ended.
        int raw = 0;
        for (const auto& [last, site] : ranges)
            for (; raw <= last; ++raw)
                QCOMPARE(browser::websiteOfAction(static_cast<Action>(raw)), site);
    }

    void submenus_data()
    {
        QTest::addColumn<int>("site");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("items");
        // Items are listed in menu order, which differs from tag order: Account:12 comes before
        // Subscription:16, History:15 and Trending:13.
        QTest::newRow("YouTube watch page")
            << int(Site::youtube) << watchPage << "YouTube"
            << QStringList({"Play Video in PiP:11", "Play on YouTube for TV:10", "-", "Account:12", "Subscription:16",
                            "History:15", "Trending:13", "Dashboard:14"});
        // A page on the mobile host enables the two player items even though it is a feed, while
        // the feed page on the www host in the next row leaves them off.
        QTest::newRow("YouTube mobile host")
            << int(Site::youtube) << "https://m.youtube.com/feed" << "YouTube"
            << QStringList({"Play Video in PiP:11", "Play on YouTube for TV:10", "-", "Account:12", "Subscription:16",
                            "History:15", "Trending:13", "Dashboard:14"});
        QTest::newRow("YouTube other page")
            << int(Site::youtube) << "https://www.youtube.com/feed/trending" << "YouTube"
            << QStringList({"Play Video in PiP:11(off)", "Play on YouTube for TV:10(off)", "-", "Account:12",
                            "Subscription:16", "History:15", "Trending:13", "Dashboard:14"});
        // An empty address disables the player items but leaves the site's other items enabled.
        QTest::newRow("YouTube without page")
            << int(Site::youtube) << "" << "YouTube"
            << QStringList({"Play Video in PiP:11(off)", "Play on YouTube for TV:10(off)", "-", "Account:12",
                            "Subscription:16", "History:15", "Trending:13", "Dashboard:14"});
        QTest::newRow("Facebook") << int(Site::facebook) << "https://www.facebook.com/" << "Facebook"
                                  << QStringList({"Profile:20", "Messages:21", "Activity:24", "-", "Privacy:23", "Settings:22"});
        QTest::newRow("Twitter") << int(Site::twitter) << "https://twitter.com/home" << "Twitter"
                                 << QStringList({"Likes:44", "Notifications:40", "Messages:41", "Following:43",
                                                 "Followers:42", "Lists:45", "-", "Account:46", "Settings:47"});
        QTest::newRow("Vimeo") << int(Site::vimeo) << "https://vimeo.com/" << "Vimeo"
                               << QStringList({"Play Video in PiP:30", "Vimeo Couch Mode:31", "-", "Videos:33",
                                               "Watch Later:32", "Messages:38", "-", "Staff Picks:34", "Categories:35",
                                               "Channels:36", "Groups:37", "-", "Settings:39"});
        // This site gets an empty title and no items, so the item loop in submenus runs no
        // iterations for this row.
        QTest::newRow("Twitch") << int(Site::twitch) << "https://www.twitch.tv/x" << "" << QStringList();
    }

    void submenus()
    {
        QFETCH(int, site);
        QFETCH(QString, address);
        QFETCH(QString, title);
        QFETCH(QStringList, items);
        // The items must keep this object's address as their target.
        QObject webView;
        // The caller takes the returned menu; unique_ptr deletes it when the row ends.
        std::unique_ptr<platform::Menu> menu(
            browser::makeWebsiteActionsSubmenu(static_cast<Site>(site), address, &webView));
        QCOMPARE(menu->title(), title);
        QCOMPARE(describe(*menu), items);
        // The state set here stays: the menu does not enable its items by itself.
        QVERIFY(!menu->autoenablesItems());
        // Every non-separator item sends performWebsiteAction and carries its site as represented
        // object; only the picture-in-picture item has a key equivalent and a tooltip.
        for (platform::MenuItem* item : menu->items()) {
            if (item->isSeparatorItem())
                continue;
            QCOMPARE(item->action(), QStringLiteral("performWebsiteAction"));
            // Each item acts on the web view it was built for, not on whichever is in front.
            QCOMPARE(item->target(), &webView);
            QCOMPARE(item->representedObject().value<Site>(), static_cast<Site>(site));
            const bool pip = item->title() == QLatin1String("Play Video in PiP");
            QCOMPARE(item->keyEquivalent(), pip ? QStringLiteral("p") : QString());
            QCOMPARE(item->toolTip(), pip ? QStringLiteral("Play Video in Picture-in-Picture mode") : QString());
        }
    }

    void scripts_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("script");
        // Prefix of every navigation that stays on the current page's protocol and host; each path
        // row appends a quoted "/path" to it, for example "/feed/account" for youtube_account.
        const QString ownHost = QStringLiteral("window.location = document.location.protocol+\"//\"+document.location.host+");
        const QString none = QStringLiteral("<none>");
        const QList<std::pair<Action, QString>> paths = {
            {Action::youtube_account, "feed/account"},      {Action::youtube_trending, "feed/trending"},
            {Action::youtube_dashboard, "dashboard"},       {Action::youtube_history, "feed/history"},
            {Action::youtube_subscription, "feed/subscriptions"},
            {Action::facebook_profile, "me"},               {Action::facebook_settings, "settings"},
            {Action::facebook_privacy, "settings?tab=privacy"}, {Action::facebook_activity, "me/allactivity"},
            {Action::vimeo_couchmode, "couchmode"},         {Action::vimeo_watchlater, "watchlater"},
            {Action::vimeo_videos, "manage/videos"},        {Action::vimeo_staffpicks, "channels/staffpicks"},
            {Action::vimeo_categories, "categories"},       {Action::vimeo_channels, "channels"},
            {Action::vimeo_groups, "groups"},               {Action::vimeo_messages, "messages"},
            {Action::vimeo_settings, "settings"},           {Action::twitter_notifications, "i/notifications"},
            {Action::twitter_messages, "messages"},         {Action::twitter_followers, "followers"},
            {Action::twitter_following, "following"},       {Action::twitter_account, "account"},
            {Action::twitter_settings, "settings/account"},
        };
        // These rows use an unrelated address to show that path scripts take nothing from it: the
        // host comes from document.location when the script runs.
        for (const auto& [action, path] : paths)
            QTest::addRow("path %d", int(action)) << int(action) << "https://example.com/x"
                                                  << ownHost + QLatin1String("\"/") + path + QLatin1Char('"');
        // The identifier from v is copied into a fixed TV address.
        QTest::newRow("TV page") << int(Action::youtube_tv) << watchPage
                                 << "window.location = \"https://www.youtube.com/tv#/watch?v=dQw4w9WgXcQ\"";
        // An extra t parameter does not change the identifier taken from v.
        QTest::newRow("embedded player") << int(Action::youtube_embed) << watchPage + "&t=10"
                                         << "window.location = \"https://www.youtube.com/embed/dQw4w9WgXcQ?autoplay=1\"";
        // Hyphens and underscores are allowed in the identifier, and a page on the mobile host
        // still leads to the www embed address.
        QTest::newRow("identifier with - and _") << int(Action::youtube_embed) << "https://m.youtube.com/watch?v=a-b_c-d_e-f"
                                                 << "window.location = \"https://www.youtube.com/embed/a-b_c-d_e-f?autoplay=1\"";
        // Page data that is no video identifier never reaches a script.
        QTest::newRow("no v") << int(Action::youtube_tv) << "https://www.youtube.com/feed" << none;
        // A v with no value is refused like a missing one.
        QTest::newRow("v without value") << int(Action::youtube_tv) << "https://www.youtube.com/watch?v" << none;
        // A v holding quote characters is refused, so nothing from it is placed into the script
        // text.
        QTest::newRow("quote in v") << int(Action::youtube_tv)
                                    << "https://www.youtube.com/watch?v=%22%2Balert(1)%2B%22" << none;
        // Appending x makes the first v 12 characters long; the row expects no script even though
        // a second v follows.
        QTest::newRow("v too long") << int(Action::youtube_embed) << watchPage + "x&v=2" << none;
        // A three-character identifier is refused too, so a short value fails just as a long one
        // does.
        QTest::newRow("v too short") << int(Action::youtube_embed) << "https://www.youtube.com/watch?v=abc" << none;
        // This action opens a new window instead of navigating the current one.
        QTest::newRow("messages window") << int(Action::facebook_messages) << "https://www.facebook.com/"
                                         << "window.open(\"https://www.facebook.com/messages/\")";
        // The video identifier is read when the script runs, from the last path segment of the
        // first video element's baseURI, not from the address passed in.
        QTest::newRow("Vimeo player")
            << int(Action::vimeo_embed) << "https://vimeo.com/123"
            << "window.location = \"https://player.vimeo.com/video/\"+document.getElementsByTagName('video')[0].baseURI"
               ".split('/').slice(-1)[0]+\"?autoplay=true\"";
        // Picks the screen name when the script runs: on the mobile host it reads the first user
        // in the page's initial state, elsewhere a data attribute from the page's current-user
        // element.
        const QString screenName = QStringLiteral(
            "((window.location.hostname == \"mobile.twitter.com\")?(window.__INITIAL_STATE__.entities.users.entities["
            "Object.keys(window.__INITIAL_STATE__.entities.users.entities)[0]].screen_name):(document."
            "getElementsByClassName('current-user')[0].children[0].children[0].children[0].dataset.screenName))");
        // likes and lists put the screen name between the host and their own path.
        QTest::newRow("likes") << int(Action::twitter_likes) << "https://twitter.com/home"
                               << ownHost + "\"/\"+" + screenName + "+\"/likes\"";
        QTest::newRow("lists") << int(Action::twitter_lists) << "https://twitter.com/home"
                               << ownHost + "\"/\"+" + screenName + "+\"/lists\"";
        QTest::newRow("Twitch player")
            << int(Action::twitch_embed) << "https://www.twitch.tv/videos/1"
            << "var turl=document.location.href.split(\"/\");(function(player){window.location=\"https://player.twitch.tv/"
               "?volume=0.5&!muted&\"+player})(document.location.host===\"www.twitch.tv\"?turl[3]===\"videos\"?"
               "\"video=v\"+turl[4]:\"channel=\"+turl[3]:\"channel=\"+turl[3]);";
    }

    void scripts()
    {
        QFETCH(int, action);
        QFETCH(QString, address);
        QFETCH(QString, script);
        const std::optional<QString> made = browser::websiteActionScript(static_cast<Action>(action), QUrl(address));
        QCOMPARE(made.value_or(QStringLiteral("<none>")), script);
    }

    void javaScriptStrings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("literal");
        // Quote, backslash, CR, LF and the two line separators are escaped, while "</script>" and
        // accented letters are left as they are; each result here is wrapped in double quotes.
        QTest::newRow("plain") << "abc" << "\"abc\"";
        QTest::newRow("quote and backslash") << "a\"b\\c" << "\"a\\\"b\\\\c\"";
        QTest::newRow("line breaks") << "a\nb\rc" << "\"a\\nb\\rc\"";
        QTest::newRow("line separators") << QStringLiteral("a\u2028b\u2029c") << "\"a\\u2028b\\u2029c\"";
        QTest::newRow("closing script tag") << "</script>" << "\"</script>\"";
        QTest::newRow("accent") << "café" << "\"café\"";
    }

    void javaScriptStrings()
    {
        QFETCH(QString, text);
        QFETCH(QString, literal);
        QCOMPARE(browser::javaScriptString(text), literal);
    }

    void failureReport()
    {
        // The statement gets a semicolon and runs inside a function that returns "ok" when it
        // finishes and "failed" when it throws.
        QCOMPARE(browser::scriptReportingFailure(QStringLiteral("x()")),
                 QStringLiteral("(function(){try{x();return \"ok\";}catch(e){return \"failed\";}})()"));
    }

    void hosts_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("menuSite");   // -1: no main-menu item
        QTest::addColumn<int>("player");     // the video button's action
        QTest::newRow("youtube") << "www.youtube.com" << int(Site::youtube) << int(Action::youtube_embed);
        QTest::newRow("youtube mobile") << "m.youtube.com" << int(Site::youtube) << int(Action::youtube_embed);
        // Hosts without a player of their own, such as this one, get twitch_embed as the video
        // button's action.
        QTest::newRow("facebook") << "www.facebook.com" << int(Site::facebook) << int(Action::twitch_embed);
        QTest::newRow("vimeo") << "vimeo.com" << int(Site::vimeo) << int(Action::vimeo_embed);
        QTest::newRow("twitter") << "mobile.twitter.com" << int(Site::twitter) << int(Action::twitch_embed);
        QTest::newRow("twitch") << "www.twitch.tv" << -1 << int(Action::twitch_embed);
        QTest::newRow("other") << "example.com" << -1 << int(Action::twitch_embed);
    }

    void hosts()
    {
        QFETCH(QString, host);
        QFETCH(int, menuSite);
        QFETCH(int, player);
        const std::optional<Site> site = browser::mainMenuWebsiteForHost(host);
        // A missing site is mapped to -1 so it can be compared with the row.
        QCOMPARE(site ? int(*site) : -1, menuSite);
        QCOMPARE(int(browser::playerActionForHost(host)), player);
    }
};

MAVU_TEST_MAIN(TestWebsiteActions)
#include "tst_websiteactions.moc"
