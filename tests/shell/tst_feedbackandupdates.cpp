// The feedback mail's link, the update check against a feed served here, and their menu items.
#include "platform/core/UserDefaults.h"
#include "platform/desktop/UrlOpening.h"
#include "platform/menu/Menu.h"
#include "platform/net/UpdateFeed.h"
#include "shell/Feedback.h"
#include "shell/MainMenu.h"
#include "shell/UpdateCheck.h"

#include "AlertResponder.h"
#include "TestMain.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QtTest>

namespace {

// Answers every request with one fixed HTTP answer and counts the requests.
class FeedServer : public QTcpServer {
public:
    // Written unchanged in reply to every read request.
    QByteArray answer;
    // The first line of each request, for example "GET /feed.xml HTTP/1.1".
    QStringList requests;

    // For each pending connection, replies on the first readyRead with the fixed answer and then
    // disconnects; each socket deletes itself once disconnected.
    FeedServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    // Keeps everything before the first '\r'; with no '\r' at all, indexOf gives
                    // -1 and left() returns the whole request.
                    requests << QString::fromLatin1(request.left(request.indexOf('\r')));
                    socket->write(answer);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
};

// A status of 404 gives the line "HTTP/1.1 404 X"; Content-Length is the body's byte count, and
// Connection: close ends the exchange after a single answer.
QByteArray httpAnswer(int status, const QByteArray& body)
{
    return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/xml\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

QByteArray feed(const QStringList& versions)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<rss version=\"2.0\" "
                     "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel><title>Mavu</title>";
    for (const QString& version : versions)
        xml += "<item><title>Mavu " + version.toUtf8() + "</title><link>https://mavu.example/releases/"
            + version.toUtf8() + "</link><enclosure url=\"https://mavu.example/mavu-" + version.toUtf8()
            + ".tar.gz\" sparkle:shortVersionString=\"" + version.toUtf8() + "\" length=\"1\"/></item>";
    return xml + "</channel></rss>";
}

} // namespace

class TestFeedbackAndUpdates : public QObject {
    Q_OBJECT

    QList<QUrl> opened;

private Q_SLOTS:
    // Replaces URL opening with a hook that records each URL and reports success, so the tests can
    // inspect what would have been opened.
    void init()
    {
        opened.clear();
        platform::Workspace::setOpenURLHook([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }

    // Removes the hook and the stored feed address so that later tests fall back to the defaults.
    void cleanup()
    {
        platform::Workspace::setOpenURLHook({});
        platform::UserDefaults::standard().remove(QStringLiteral("UpdateFeedURL"));
    }

    // The arguments are the address, the reference, the version, the build and the system name;
    // the version "1.0+b&c=d" holds all three query separators, so it must come out as
    // 1.0%2Bb%26c%3Dd, leaving only the '&' between subject and body and the two '=' signs.
    void theFeedbackLinkDecodes()
    {
        const QString link = shell::feedbackLink(QStringLiteral("help@example.org"), QStringLiteral("AbC123xYz0987"),
                                                 QStringLiteral("1.0+b&c=d"), QStringLiteral("42"),
                                                 QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
        QVERIFY(link.startsWith(QLatin1String("mailto:help@example.org?subject=")));
        // Only the separators of the query stay as they are.
        QCOMPARE(link.count(QLatin1Char('&')), 1);
        QCOMPARE(link.count(QLatin1Char('=')), 2);
        QVERIFY(!link.contains(QLatin1Char('+')));
        const QUrl url(link, QUrl::StrictMode);
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), QStringLiteral("help@example.org"));
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("Mavu - Feedback AbC123xYz0987"));
        // The body is two empty lines, a rule, "Mavu <version> (<build>)", the system name and a
        // closing rule.
        QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded).split(QLatin1Char('\n')),
                 QStringList({"", "", "------", "Mavu 1.0+b&c=d (42)", "Debian GNU/Linux 12 (bookworm)", "------"}));
        QVERIFY(link.contains(QLatin1String("1.0%2Bb%26c%3Dd")));
    }

    // With no version, the fourth body line keeps both spaces around the missing part: "Mavu
    // (7)".
    void anEmptyVersionLeavesTwoSpaces()
    {
        const QUrl url(shell::feedbackLink(QStringLiteral("a@b.c"), QStringLiteral("r"), QString(), QStringLiteral("7"),
                                           QStringLiteral("Linux")));
        QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded).split('\n').at(3),
                 QStringLiteral("Mavu  (7)"));
    }

    // Both mails go through the hook from init(); after the 16-character prefix "Mavu - Feedback
    // ", each subject must end in 13 letters and digits that differ from one mail to the next.
    void eachMailHasItsOwnReference()
    {
        shell::sendFeedback();
        shell::sendFeedback();
        QCOMPARE(opened.size(), 2);
        QStringList references;
        for (const QUrl& url : opened) {
            const QString subject = QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded);
            QVERIFY(subject.startsWith(QLatin1String("Mavu - Feedback ")));
            const QString reference = subject.mid(16);
            QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{13}$")).match(reference).hasMatch());
            references << reference;
            const QStringList body = QUrlQuery(url).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded).split('\n');
            QCOMPARE(body.at(4), shell::runningSystemName());
            QCOMPARE(body.last(), QStringLiteral("------"));
        }
        QVERIFY(references.at(0) != references.at(1));
        QVERIFY(!shell::runningSystemName().isEmpty());
        QVERIFY(!shell::runningSystemName().contains(QLatin1String("mac"), Qt::CaseInsensitive));
    }

    // The result is -1, 0 or 1: components compare as numbers, so 1.10 follows 1.9, 1.02 equals
    // 1.2 and 1.2.0 equals 1.2, while a 20-digit component must still compare as greater than 1.
    void versionsCompareByNumber_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("equal") << "1.2.0" << "1.2" << 0;
        QTest::newRow("ten after nine") << "1.10" << "1.9" << 1;
        QTest::newRow("leading zeros") << "1.02" << "1.2" << 0;
        QTest::newRow("longer is later") << "1.2.1" << "1.2" << 1;
        QTest::newRow("huge number") << "99999999999999999999" << "1" << 1;
        QTest::newRow("suffix") << "2.0b1" << "2.0b2" << -1;
    }

    void versionsCompareByNumber()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(platform::compareVersions(a, b), order);
        // Swapping the arguments must flip the sign.
        QCOMPARE(platform::compareVersions(b, a), -order);
    }

    // In the "newer version" row the feed is unordered (0.9.0, 1.10.0, 1.9.0), and 1.10.0 must be
    // found by number even though it is neither the first item nor the last; an empty feed, broken
    // XML and a 404 all give the same error alert.
    void theUpdateCheckReadsTheFeed_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("newer version") << httpAnswer(200, feed({"0.9.0", "1.10.0", "1.9.0"}))
                                       << "A new version of Mavu is available!"
                                       << "Mavu 1.10.0 is now available—you have 1.2.0."
                                       << QStringList{"OK", "Visit Website"};
        QTest::newRow("same version") << httpAnswer(200, feed({"1.2"})) << "You’re up-to-date!"
                                      << "Mavu 1.2.0 is currently the newest version available." << QStringList{"OK"};
        QTest::newRow("empty feed") << httpAnswer(200, feed({})) << "Update Error!"
                                    << "An error occurred in retrieving update information. Please try again later."
                                    << QStringList{"OK"};
        QTest::newRow("not XML") << httpAnswer(200, "<rss><item>") << "Update Error!"
                                 << "An error occurred in retrieving update information. Please try again later."
                                 << QStringList{"OK"};
        QTest::newRow("not found") << httpAnswer(404, feed({"9.0"})) << "Update Error!"
                                   << "An error occurred in retrieving update information. Please try again later."
                                   << QStringList{"OK"};
    }

    void theUpdateCheckReadsTheFeed()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        QFETCH(QString, info);
        QFETCH(QStringList, buttons);
        FeedServer server;
        server.answer = answer;
        // Listens on localhost on a free port, and that port is written into the stored feed
        // address.
        QVERIFY(server.listen(QHostAddress::LocalHost));
        platform::UserDefaults::standard().set(QStringLiteral("UpdateFeedURL"),
                                               QStringLiteral("http://127.0.0.1:%1/feed.xml").arg(server.serverPort()));
        // The second button, when there is one.
        testsupport::AlertResponder alerts(platform::Alert::SecondButtonReturn);
        shell::UpdateCheck check;
        QSignalSpy finished(&check, &shell::UpdateCheck::checkFinished);
        check.checkForUpdates(QStringLiteral("1.2.0"));
        // A second call while the first one is still running must not send a second request, which
        // is why the server sees exactly one.
        check.checkForUpdates(QStringLiteral("1.2.0")); // one check at a time
        // Waits up to ten seconds for the check to report that it has finished.
        QVERIFY(finished.wait(10000));
        QCOMPARE(server.requests, QStringList{"GET /feed.xml HTTP/1.1"});
        QCOMPARE(alerts.alerts().size(), 1);
        QCOMPARE(alerts.alerts().first().messageText, message);
        QCOMPARE(alerts.alerts().first().informativeText, info);
        QCOMPARE(alerts.alerts().first().buttons, buttons);
        // Only the release page may open, in the browser; nothing is fetched beyond the feed.
        QCOMPARE(opened, buttons.size() > 1 ? QList<QUrl>{QUrl("https://mavu.example/releases/1.10.0")} : QList<QUrl>{});
        QVERIFY(!check.isChecking());
    }

    // An http address is used as given, while a file: address is replaced by one with the https
    // scheme.
    void theFeedAddressIsAWebAddress()
    {
        auto& defaults = platform::UserDefaults::standard();
        defaults.set(QStringLiteral("UpdateFeedURL"), QStringLiteral("http://127.0.0.1:8/f.xml"));
        QCOMPARE(shell::UpdateCheck::feedURL(), QUrl(QStringLiteral("http://127.0.0.1:8/f.xml")));
        defaults.set(QStringLiteral("UpdateFeedURL"), QStringLiteral("file:///etc/passwd"));
        QCOMPARE(shell::UpdateCheck::feedURL().scheme(), QStringLiteral("https"));
    }

    // In the Help menu, Check for Updates must be the second-to-last item and Send Feedback the
    // last one, with no target and no key equivalent.
    void theMenuItems()
    {
        platform::Menu mainMenu;
        shell::buildMainMenu(&mainMenu);
        platform::Menu* help = mainMenu.itemWithTitle(QStringLiteral("Help"))->submenu();
        const platform::MenuItem* check = help->itemAt(help->numberOfItems() - 2);
        QCOMPARE(check->title(), QStringLiteral("Check for Updates…"));
        QCOMPARE(check->action(), QStringLiteral("checkForUpdates"));
        QCOMPARE(help->items().last()->title(), QStringLiteral("Send Feedback…"));
        QCOMPARE(help->items().last()->action(), QStringLiteral("sendFeedback"));
        QVERIFY(!help->items().last()->target());
        QVERIFY(help->items().last()->keyEquivalent().isEmpty());
    }
};

MAVU_TEST_MAIN(TestFeedbackAndUpdates)
#include "tst_feedbackandupdates.moc"
