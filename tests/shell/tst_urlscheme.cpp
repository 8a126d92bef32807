// Links handed to the program: what each one does to the front collection and the browser, and
// which alert it shows.
#include "collection/ViewController.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "model/MyUndoManager.h"
#include "model/Category.h"
#include "model/Tag.h"
#include "platform/core/Dispatch.h"
#include "platform/dialog/Toasts.h"
#include "platform/document/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "shell/BrowserRoad.h"
#include "shell/RequestGate.h"
#include "shell/UrlSchemeHandler.h"

#include "AlertResponder.h"
#include "CollectionFixtures.h"
#include "ControllerTest.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QtTest>

namespace {

// Records what would open in a browser.
class RecordingRoad : public shell::BrowserRoad {
public:
    // Each effect is stored as a line in the same form that effects() compares.
    QStringList log;
    void openBrowserFor(const QUrl& url) override { log << QStringLiteral("open ") + url.toString(QUrl::FullyEncoded); }
    void openVideoURL(const QUrl& url, bool fullscreen, bool create) override
    {
        // No link in these tests may ask for a new browser. If one does, QVERIFY fails the test
        // and returns before anything is logged.
        QVERIFY(!create);
        // The last word is "full" or "window", which lets the data rows state the fullscreen
        // choice.
        log << QStringLiteral("video %1 %2").arg(url.toString(QUrl::FullyEncoded), fullscreen ? "full" : "window");
    }
    void closeAutoBrowser() override { log << QStringLiteral("close"); }
};

// Standard Base64 with padding, so the output may contain "+", "/" and "=".
QString base64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// Builds a web-app link. The record's fields are separated by "|" as title, address, icon name and
// tags; the record is then UTF-8 encoded and Base64 encoded.
QString webapp(const QString& record)
{
    return QStringLiteral("mavu://webapp/add/") + base64(record.toUtf8());
}

// The 11-character video id used by every video row that should play.
const QString Id = QStringLiteral("dQw4w9WgXcQ");
// The toast line expected when the Mail web app is added, in the form effects() writes.
const QString MailToast = QStringLiteral(
    "toast New Mavu Web App: New Web App \"Mail\" with address https://mail.example.org/ succesfully added!");
// The alert a gated link shows when it arrives within the first 10 seconds or when there is no
// collection.
const QString ServiceAlert = QStringLiteral("alert Mavu Service");

} // namespace

// Every link goes through one UrlSchemeHandler. Its host reports the collection, the first-seconds
// state and the browser road from fields the tests set. Its icons come from an in-memory table,
// delivered one main-queue pass later.
class TestUrlScheme : public testsupport::ControllerTest {
    Q_OBJECT

    RecordingRoad road;
    std::unique_ptr<shell::RequestGate> gate;
    std::unique_ptr<shell::UrlSchemeHandler> handler;
    bool justLaunched = false;
    bool hasCollection = true;
    // Maps icon URLs to images. Any URL not in the table yields an empty image.
    QHash<QString, QImage> icons;

    Category* work() const { return testsupport::categoryNamed(*vc, QStringLiteral("Work")); }

    // Every effect a link may have, in a fixed order.
    QStringList effects(const testsupport::AlertResponder& alerts) const
    {
        QStringList out = road.log;
        for (const platform::AlertRecord& alert : alerts.alerts())
            out << QStringLiteral("alert ") + alert.messageText;
        const QList<App*> apps = context->fetch<App>(App::fetchRequest()).value_or(QList<App*>());
        for (App* app : apps) {
            // Apps whose path does not start with "http" are skipped. Only web apps appear, each
            // with sorted tags, its icon colour and its category count.
            if (!app->path().startsWith(QLatin1String("http")))
                continue;
            QStringList tags;
            for (Tag* tag : app->tags().toList())
                tags << tag->name();
            tags.sort();
            const QImage icon = QImage::fromData(app->icon());
            // A red centre pixel means the served icon was stored. Anything else is reported as
            // "default".
            const bool red = icon.pixelColor(icon.width() / 2, icon.height() / 2) == QColor(Qt::red);
            out << QStringLiteral("app %1 %2 [%3] %4 in %5")
                       .arg(app->title(), app->path(), tags.join(QLatin1Char(',')), red ? "red" : "default")
                       .arg(app->categories().count());
        }
        // Reports the stored icon's width. The category row expects 64 even though the served
        // image is 32 by 32.
        if (!work()->icon().isEmpty())
            out << QStringLiteral("category icon %1").arg(QImage::fromData(work()->icon()).width());
        for (platform::Toast* toast : platform::Toasts::shared().messages())
            out << QStringLiteral("toast %1: %2").arg(toast->title(), toast->text());
        if (!undo->undoActionName().isEmpty())
            out << QStringLiteral("undo ") + undo->undoActionName();
        return out;
    }

    // Runs four event-loop passes. That covers the link's own pass and the icon reply that
    // loadImage queues after it.
    void settle()
    {
        for (int i = 0; i < 4; ++i)
            testsupport::endEventLoopPass();
    }

private Q_SLOTS:
    void init()
    {
        makeController();
        testsupport::makeCategories(*vc, {"Work:1"});
        testsupport::endEventLoopPass();
        // Clears the undo steps left by building the category, so effects() shows only the link's
        // own step.
        undo->removeAllActions();
        road.log.clear();
        justLaunched = false;
        hasCollection = true;
        // The same red 32 by 32 image is served for a web-app icon and a category icon. With the
        // base URL set below, the icon name "mail" and the category icon "games" both come out
        // red.
        QImage red(32, 32, QImage::Format_ARGB32);
        red.fill(Qt::red);
        icons = {{QStringLiteral("https://icons.test/w/mail.png"), red},
                 {QStringLiteral("https://icons.test/c/games.png"), red}};

        shell::RequestHost host;
        host.collection = [this]() -> ViewController* { return hasCollection ? vc.get() : nullptr; };
        host.justLaunched = [this] { return justLaunched; };
        host.browsers = &road;
        // Icons arrive after the link's own pass, as a download would.
        host.loadImage = [this](const QUrl& url, std::function<void(const platform::Image&)> done) {
            const QImage image = icons.value(url.toString());
            // done runs on the main queue later, never inside the call. An unknown URL gives an
            // empty Image.
            platform::Dispatch::mainAsync([done, image] { done(image.isNull() ? platform::Image() : platform::Image(image)); });
        };
        gate = std::make_unique<shell::RequestGate>();
        handler = std::make_unique<shell::UrlSchemeHandler>(host, *gate);
        // Set after construction, so every icon URL the handler asks for starts with this base.
        handler->iconServiceBaseURL = QUrl(QStringLiteral("https://icons.test/"));
    }

    void cleanup()
    {
        handler.reset();
        gate.reset();
        platform::Toasts::shared().dismissAll();
        // Undoes the versions-browsing flag that nothingWhileVersionsAreBrowsed turns on.
        Utility::shared().setBrowsingVersions(false);
        releaseController();
    }

    // Each row gives a link, whether it arrives within the first 10 seconds, whether a collection
    // is open, and the full list effects() must return. An empty list means the link changed
    // nothing and showed nothing.
    void links_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("launched"); // within the first 10 s
        QTest::addColumn<bool>("collection");
        QTest::addColumn<QStringList>("expected");
        // The one-letter entries x and c from the tag fields do not appear in any expected list.
        const QString mail = QStringLiteral("app Mail https://mail.example.org/ [mail,work] red in 1");

        // Web apps.
        QTest::newRow("web app with tags")
            << webapp("Mail|https://mail.example.org/|mail|mail,work,x") << false << true
            << QStringList{mail, MailToast, "undo AppAdded"};
        QTest::newRow("empty tag field")
            << webapp("Mail|https://mail.example.org/|mail|") << false << true
            << QStringList{"app Mail https://mail.example.org/ [] red in 1", MailToast, "undo AppAdded"};
        // The leading space of " a b" is kept in the tag name.
        QTest::newRow("untrimmed tags") << webapp("Mail|https://mail.example.org/|mail| a b,c") << false << true
                                        << QStringList{"app Mail https://mail.example.org/ [ a b] red in 1", MailToast,
                                                       "undo AppAdded"};
        // No image is served for this name, so the app is still added with a default icon.
        QTest::newRow("unknown icon")
            << webapp("Mail|https://mail.example.org/|nothing|") << false << true
            << QStringList{"app Mail https://mail.example.org/ [] default in 1", MailToast, "undo AppAdded"};
        QTest::newRow("icon name with a path")
            << webapp("Mail|https://mail.example.org/|../w/mail|") << false << true
            << QStringList{"app Mail https://mail.example.org/ [] default in 1", MailToast, "undo AppAdded"};
        // The record must have exactly four fields. Three or five fields add nothing and show
        // nothing.
        QTest::newRow("three fields") << webapp("Mail|https://mail.example.org/|mail") << false << true << QStringList{};
        QTest::newRow("five fields") << webapp("Mail|https://mail.example.org/|mail|a|b") << false << true
                                     << QStringList{};
        // "???" encodes as "Pz8/": the value ends at that "/".
        QTest::newRow("cut value") << webapp("???|https://mail.example.org/|mail|") << false << true << QStringList{};
        // Text that is not valid Base64 is dropped without an alert, and so are bytes that are not
        // valid UTF-8.
        QTest::newRow("not Base64") << "mavu://webapp/add/abc" << false << true << QStringList{};
        QTest::newRow("not UTF-8") << "mavu://webapp/add/" + base64("\xC3\x28|a|b|c") << false << true << QStringList{};
        // Only a lower-case http or https address with a host is accepted. A file address, a
        // script address, an address without a host or an upper-case scheme is dropped.
        QTest::newRow("local program") << webapp("Run|file:///usr/bin/xterm|mail|") << false << true << QStringList{};
        QTest::newRow("script address") << webapp("Run|javascript:alert(1)|mail|") << false << true << QStringList{};
        QTest::newRow("address without host") << webapp("Run|https:/x|mail|") << false << true << QStringList{};
        QTest::newRow("upper-case scheme address")
            << webapp("Mail|HTTPS://mail.example.org/|mail|") << false << true << QStringList{};
        // The scheme, host and action are matched exactly. Upper case, a percent-encoded host, a
        // missing value or an unknown host all do nothing.
        QTest::newRow("other action") << "mavu://webapp/remove/" + base64("Mail|https://mail.example.org/|mail|")
                                      << false << true << QStringList{};
        QTest::newRow("no action") << "mavu://webapp" << false << true << QStringList{};
        QTest::newRow("no action, slash") << "mavu://webapp/" << false << true << QStringList{};
        QTest::newRow("empty value") << "mavu://webapp/add" << false << true << QStringList{};
        QTest::newRow("upper-case scheme") << "MAVU" + webapp("Mail|https://mail.example.org/|mail|").mid(4) << false
                                           << true << QStringList{};
        QTest::newRow("upper-case host") << webapp("Mail|https://mail.example.org/|mail|").replace("webapp", "WebApp")
                                         << false << true << QStringList{};
        QTest::newRow("encoded host") << webapp("Mail|https://mail.example.org/|mail|").replace("webapp", "web%61pp")
                                      << false << true << QStringList{};
        QTest::newRow("unknown host") << "mavu://store/add/QQ==" << false << true << QStringList{};
        // The gate is checked before the action is read: even the unknown action "foo" shows the
        // service alert when the link arrives within the first 10 seconds.
        QTest::newRow("web app in the first 10 s")
            << webapp("Mail|https://mail.example.org/|mail|") << true << true << QStringList{ServiceAlert};
        QTest::newRow("web app without a collection")
            << webapp("Mail|https://mail.example.org/|mail|") << false << false << QStringList{ServiceAlert};
        QTest::newRow("wrong action in the first 10 s") << "mavu://webapp/foo" << true << true
                                                        << QStringList{ServiceAlert};

        // Category icons.
        const QString games = base64("games");
        // The 32-pixel red image is stored as a 64-pixel icon on the current category Work. A
        // toast and the CategoryIcon undo step follow.
        QTest::newRow("category icon")
            << "mavu://category/icon/" + games << false << true
            << QStringList{"category icon 64", "toast New Category Icon: New icon for the category \"Work\".",
                           "undo CategoryIcon"};
        // A name with no served image, or one containing a path, changes nothing.
        QTest::newRow("unknown category icon") << "mavu://category/icon/" + base64("none") << false << true
                                               << QStringList{};
        QTest::newRow("category icon with a path") << "mavu://category/icon/" + base64("../c/games") << false << true
                                                   << QStringList{};
        QTest::newRow("category, other action") << "mavu://category/set/" + games << false << true << QStringList{};
        QTest::newRow("category icon in the first 10 s") << "mavu://category/icon/" + games << true << true
                                                         << QStringList{ServiceAlert};
        QTest::newRow("category icon without a collection") << "mavu://category/icon/" + games << false << false
                                                            << QStringList{ServiceAlert};

        // Videos: no collection and no waiting needed.
        const QString embed = "video https://www.youtube.com/embed/" + Id + "?autoplay=1&resume ";
        // This row arrives within the first 10 seconds and without a collection, yet it still
        // plays, because video links are not gated.
        QTest::newRow("youtube play") << "mavu://youtube/play?v=" + Id << true << false << QStringList{embed + "full"};
        QTest::newRow("youtube play, not full screen")
            << "mavu://youtube/play?v=" + Id + "&fullscreen=false" << false << true << QStringList{embed + "window"};
        QTest::newRow("youtube play, TRUE") << "mavu://youtube/play?v=" + Id + "&fullscreen=TRUE" << false << true
                                            << QStringList{embed + "window"};
        QTest::newRow("youtube play, empty fullscreen") << "mavu://youtube/play?v=" + Id + "&fullscreen=" << false
                                                        << true << QStringList{embed + "window"};
        QTest::newRow("youtube play, fullscreen without value")
            << "mavu://youtube/play?v=" + Id + "&fullscreen" << false << true << QStringList{embed + "full"};
        // Watch defaults to a window, while play and tv default to full screen. Open plays the
        // normal watch page, not the embed.
        QTest::newRow("youtube watch") << "mavu://youtube/watch?v=" + Id << false << true
                                       << QStringList{embed + "window"};
        QTest::newRow("youtube open, full screen")
            << "mavu://youtube/open?v=" + Id + "&fullscreen=true" << false << true
            << QStringList{"video https://www.youtube.com/watch?v=" + Id + " full"};
        QTest::newRow("youtube tv") << "mavu://youtube/tv?v=" + Id << false << true
                                    << QStringList{"video https://www.youtube.com/tv#/watch/video/idle?v=" + Id
                                                   + "&resume full"};
        // A short link, an encoded watch address, an embed address and a v/ address all reduce to
        // the same id.
        QTest::newRow("youtube short link") << "mavu://youtube/play?v=https://youtu.be/" + Id << false << true
                                            << QStringList{embed + "full"};
        QTest::newRow("youtube watch address")
            << "mavu://youtube/play?v=https%3A%2F%2Fwww.youtube.com%2Fwatch%3Fv%3D" + Id << false << true
            << QStringList{embed + "full"};
        QTest::newRow("youtube embed address") << "mavu://youtube/play?v=https://www.youtube.com/embed/" + Id << false
                                               << true << QStringList{embed + "full"};
        QTest::newRow("youtube v/ address") << "mavu://youtube/play?v=https://www.youtube.com/v/" + Id << false
                                            << true << QStringList{embed + "full"};
        // Without a v parameter the site's start page opens in a window. An id placed in the path
        // is ignored the same way.
        QTest::newRow("youtube without v") << "mavu://youtube/play" << false << true
                                           << QStringList{"video https://www.youtube.com/ window"};
        QTest::newRow("youtube tv without v") << "mavu://youtube/tv" << false << true
                                              << QStringList{"video https://www.youtube.com/tv window"};
        QTest::newRow("youtube id in the path") << "mavu://youtube/play/" + Id << false << true
                                                << QStringList{"video https://www.youtube.com/ window"};
        // A short id, a bad character or an address without an id shows the video alert instead of
        // playing.
        QTest::newRow("youtube short id") << "mavu://youtube/play?v=abc" << false << true
                                          << QStringList{"alert Youtube Video ID not found!"};
        QTest::newRow("youtube id with a bad character") << "mavu://youtube/play?v=dQw4w9WgX%2Bc" << false << true
                                                         << QStringList{"alert Youtube Video ID not found!"};
        QTest::newRow("youtube address without id") << "mavu://youtube/play?v=https://youtube.com/" << false << true
                                                    << QStringList{"alert Youtube Video ID not found!"};
        QTest::newRow("youtube close") << "mavu://youtube/close?v=" + Id << false << true << QStringList{"close"};
        QTest::newRow("vimeo watch") << "mavu://vimeo/watch?v=123456" << false << true
                                     << QStringList{"video https://player.vimeo.com/video/123456?autoplay=1 window"};
        QTest::newRow("vimeo play") << "mavu://vimeo/play?v=123456" << false << true
                                    << QStringList{"video https://player.vimeo.com/video/123456?autoplay=1 full"};
        QTest::newRow("vimeo open address") << "mavu://vimeo/open?v=https://vimeo.com/123456" << false << true
                                            << QStringList{"video https://vimeo.com/123456?autoplay=1 window"};
        // The number at the end of a staff-pick address becomes the player id. A v made of letters
        // does nothing.
        QTest::newRow("vimeo staff pick")
            << "mavu://vimeo/watch?v=https://vimeo.com/channels/staffpicks/42&fullscreen=true" << false << true
            << QStringList{"video https://player.vimeo.com/video/42?autoplay=1 full"};
        QTest::newRow("vimeo letters") << "mavu://vimeo/watch?v=abc" << false << true << QStringList{};
        QTest::newRow("vimeo couch mode") << "mavu://vimeo/couchmode" << false << true
                                          << QStringList{"video https://vimeo.com/couchmode window"};
        QTest::newRow("vimeo without v") << "mavu://vimeo/play" << false << true
                                         << QStringList{"video https://vimeo.com/ window"};
        QTest::newRow("vimeo close") << "mavu://vimeo/close" << false << true << QStringList{"close"};
        // The video host must be lower case, or nothing happens.
        QTest::newRow("video host upper-case") << "mavu://YouTube/play?v=" + Id << false << true << QStringList{};

        // Web addresses.
        QTest::newRow("https") << "https://example.org/page?q=1" << true << false
                               << QStringList{"open https://example.org/page?q=1"};
        QTest::newRow("http") << "http://example.org" << false << true << QStringList{"open http://example.org"};
        // Only lower-case http and https with a host open. "httpx", "HTTPS", a missing host,
        // another scheme, an address containing a space and empty text all do nothing.
        QTest::newRow("httpx") << "httpx://example.org" << false << true << QStringList{};
        QTest::newRow("HTTPS") << "HTTPS://example.org" << false << true << QStringList{};
        QTest::newRow("https without host") << "https:///path" << false << true << QStringList{};
        QTest::newRow("other scheme") << "ftp://example.org" << false << true << QStringList{};
        QTest::newRow("not a link") << "https://example.org/a b" << false << true << QStringList{};
        QTest::newRow("empty") << "" << false << true << QStringList{};
    }

    // Hands one link to the handler, settles the event loop, and compares every effect at once.
    void links()
    {
        QFETCH(QString, link);
        QFETCH(bool, launched);
        QFETCH(bool, collection);
        QFETCH(QStringList, expected);
        testsupport::AlertResponder alerts;
        justLaunched = launched;
        hasCollection = collection;
        handler->handleURL(link);
        settle();
        QCOMPARE(effects(alerts), expected);
    }

    // Within the first 10 seconds, a category link shows the service alert. The video link with
    // the bad id "x" still reaches the video alert, because videos are not gated.
    void alertsSayWhatToDo()
    {
        testsupport::AlertResponder alerts;
        justLaunched = true;
        handler->handleURL(QStringLiteral("mavu://category/icon/QQ=="));
        handler->handleURL(QStringLiteral("mavu://youtube/play?v=x"));
        settle();
        QCOMPARE(alerts.alerts().size(), 2);
        const platform::AlertRecord service = alerts.alerts().at(0);
        QCOMPARE(service.informativeText, QStringLiteral("Please be sure to have a collection open and a category "
                                                         "selected before using this service."));
        QCOMPARE(service.style, platform::AlertStyle::Critical);
        QCOMPARE(service.buttons, QStringList{"OK"});
        const platform::AlertRecord video = alerts.alerts().at(1);
        QCOMPARE(video.informativeText.split(QLatin1Char('\n')),
                 QStringList({"Please use this format to open a Youtube video in Mavu:", "",
                              "    mavu://youtube/action?v=[Video URL or ID]", "",
                              "Where action can be: play (fullscreen), tv or open. Additionally you can add "
                              "\"&fullscreen=true\" for the video open in fullscreen."}));
        QCOMPARE(video.style, platform::AlertStyle::Critical);
        QCOMPARE(video.buttons, QStringList{"OK"});
    }

    // A web app at the same address is created and then removed from Work, with its toasts and
    // undo steps cleared.
    void anAddressAlreadyThereKeepsItsTags()
    {
        testsupport::AlertResponder alerts;
        App* existing = vc->newWebappWith(QStringLiteral("Old"), QStringLiteral("https://mail.example.org/"));
        vc->insertTags({QStringLiteral("kept")}, existing);
        vc->remove(existing, work());
        settle();
        platform::Toasts::shared().dismissAll();
        undo->removeAllActions();

        // The link must re-add the existing app under its old title with its old tag, in one
        // category and with the default icon. It records only the AppAdded step, with no toast and
        // no new tag.
        handler->handleURL(webapp("Mail|https://mail.example.org/|mail|mail,work"));
        settle();
        QCOMPARE(effects(alerts),
                 QStringList({"app Old https://mail.example.org/ [kept] default in 1", "undo AppAdded"}));
    }

    // Every link naming a tag gives its app the collection's tag of that name, not another one.
    void linksReuseTagsOfTheSameName()
    {
        testsupport::AlertResponder alerts;
        // News is put on App 0 first. Mail's "news" then reuses it, so News counts 2 (App 0 and
        // Mail). Chat's doubled "work" gives it the tag once, so work counts 2 (Mail and Chat),
        // and team counts 1.
        vc->insertTags({QStringLiteral("News")}, work()->apps().at(0));
        handler->handleURL(webapp("Mail|https://mail.example.org/|mail|work,news"));
        handler->handleURL(webapp("Chat|https://chat.example.org/|chat|work,work,team"));
        settle();
        QStringList tags;
        for (Tag* tag : context->fetch<Tag>(Tag::fetchRequest()).value_or(QList<Tag*>()))
            tags << QStringLiteral("%1 %2").arg(tag->name()).arg(tag->apps().count());
        tags.sort();
        QCOMPARE(tags, QStringList({"News 2", "team 1", "work 2"}));
    }

    // With no current category, the toast names the category "Unknow" and stays for 2 seconds. No
    // undo step is recorded.
    void withoutCategoryTheIconIsNotKept()
    {
        testsupport::AlertResponder alerts;
        vc->setCurrentCategory(nullptr);
        handler->handleURL(QStringLiteral("mavu://category/icon/") + base64("games"));
        settle();
        // Nothing changed, so there is no step to undo.
        QCOMPARE(effects(alerts), QStringList({"toast New Category Icon: New icon for the category \"Unknow\"."}));
        QCOMPARE(platform::Toasts::shared().messages().first()->displayDuration(), 2.0);
    }

    // While versions are being browsed, a web address, a web-app link and a video link all do
    // nothing at all.
    void nothingWhileVersionsAreBrowsed()
    {
        testsupport::AlertResponder alerts;
        Utility::shared().setBrowsingVersions(true);
        handler->handleURL(QStringLiteral("https://example.org/"));
        handler->handleURL(webapp("Mail|https://mail.example.org/|mail|"));
        handler->handleURL(QStringLiteral("mavu://youtube/play?v=") + Id);
        settle();
        QCOMPARE(effects(alerts), QStringList{});
    }

    // The first link shows the service alert. While that alert is open, three more links arrive
    // and are held by the gate, and the log is still empty.
    void linksWaitWhileAnAlertIsOpen()
    {
        QStringList seenDuringFirstAlert;
        int count = 0;
        testsupport::AlertResponder alerts([&](platform::Alert&) {
            // The first call comes from inside handleURL for the first link. That is why the count
            // can be checked right after that handleURL returns.
            if (++count == 1) {
                // Arrive while the first alert is open: nothing of them happens yet.
                handler->handleURL(QStringLiteral("https://example.org/"));
                handler->handleURL(QStringLiteral("mavu://youtube/play?v=short"));
                handler->handleURL(QStringLiteral("mavu://vimeo/close"));
                seenDuringFirstAlert = road.log;
                seenDuringFirstAlert << QString::number(gate->waitingCount());
            }
            // Answers every alert with its first button, OK.
            return platform::Alert::FirstButtonReturn;
        });
        justLaunched = true;
        handler->handleURL(webapp("Mail|https://mail.example.org/|mail|"));
        QCOMPARE(seenDuringFirstAlert, QStringList{"3"});
        QCOMPARE(alerts.alerts().size(), 1);
        settle();
        // After settling, the held links run in arrival order. The browser log lines come first
        // and the alerts after them, because effects() lists them in that order.
        QCOMPARE(effects(alerts),
                 QStringList({"open https://example.org/", "close", ServiceAlert, "alert Youtube Video ID not found!"}));
    }
};

MAVU_TEST_MAIN(TestUrlScheme)
#include "tst_urlscheme.moc"
