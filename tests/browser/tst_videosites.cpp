// Which addresses put a browser into video mode or take it out, and where the title bar offers
// the video button.
#include "TestMain.h"
#include "browser/VideoSites.h"

#include <QtTest>

// Registers the enum so it can be a data column read by QTEST.
Q_DECLARE_METATYPE(browser::VideoModeChange)

using browser::VideoModeChange;

class TestVideoSites : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The change depends on both the current mode and the address: Enter only from outside video
    // mode on a player page, Leave only in video mode on another page of one of the three sites,
    // None otherwise.
    void videoModeChange_data()
    {
        QTest::addColumn<bool>("videoMode");
        QTest::addColumn<QString>("address");
        QTest::addColumn<VideoModeChange>("change");
        // Player pages of the three sites enter video mode.
        QTest::newRow("embedded player") << false << "https://www.youtube.com/embed/abc?autoplay=1" << VideoModeChange::Enter;
        QTest::newRow("TV page") << false << "https://www.youtube.com/tv#/watch?v=abc" << VideoModeChange::Enter;
        QTest::newRow("vimeo player") << false << "https://player.vimeo.com/video/123" << VideoModeChange::Enter;
        QTest::newRow("couch mode") << false << "https://vimeo.com/couchmode/watchlater" << VideoModeChange::Enter;
        QTest::newRow("twitch player") << false << "https://player.twitch.tv/?channel=someone" << VideoModeChange::Enter;
        // Other pages of a video site leave it, and only then.
        QTest::newRow("player stays") << true << "https://www.youtube.com/embed/other" << VideoModeChange::None;
        QTest::newRow("home page leaves") << true << "https://www.youtube.com/" << VideoModeChange::Leave;
        QTest::newRow("watch page leaves") << true << "https://vimeo.com/123" << VideoModeChange::Leave;
        // Outside video mode, a page that is not a player is simply no change.
        QTest::newRow("watch page") << false << "https://www.youtube.com/watch?v=abc" << VideoModeChange::None;
        // Other sites change nothing, even when their address names a player page.
        QTest::newRow("other site in video mode") << true << "https://example.org/" << VideoModeChange::None;
        // Matching uses the host, so a player address in the query changes nothing.
        QTest::newRow("player named in a query") << false << "https://example.org/?u=www.youtube.com/embed/x"
                                                 << VideoModeChange::None;
        // A file address has no host, so a site-like path is ignored.
        QTest::newRow("no host") << true << "file:///tmp/youtube.com/embed" << VideoModeChange::None;
        // The fragments are case-sensitive.
        QTest::newRow("upper-case path") << false << "https://www.youtube.com/EMBED/abc" << VideoModeChange::None;
    }

    void videoModeChange()
    {
        QFETCH(bool, videoMode);
        QFETCH(QString, address);
        QTEST(browser::videoModeChangeFor(videoMode, QUrl(address)), "change");
    }

    // The button shows on watch pages of two sites and on pages of the third except its directory
    // home; couch mode, home pages and other sites get none.
    void videoButton_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("shown");
        QTest::newRow("youtube watch page") << "https://www.youtube.com/watch?v=abc" << true;
        QTest::newRow("vimeo page") << "https://vimeo.com/123" << true;
        QTest::newRow("any twitch page") << "https://www.twitch.tv/someone" << true;
        // Couch mode enters video mode in videoModeChange_data, and here shows no button.
        QTest::newRow("couch mode") << "https://vimeo.com/couchmode/inbox" << false;
        QTest::newRow("home") << "https://www.twitch.tv/directory/home" << false;
        QTest::newRow("youtube home page") << "https://www.youtube.com/" << false;
        QTest::newRow("other site") << "https://example.org/watch" << false;
    }

    void videoButton()
    {
        QFETCH(QString, address);
        QTEST(browser::showsVideoButton(QUrl(address)), "shown");
    }
};

MAVU_TEST_MAIN(TestVideoSites)
#include "tst_videosites.moc"
