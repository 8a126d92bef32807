// The title-bar colour a browser window gets for what it shows: the known sites, files, the
// start and error pages, video mode, Markdown documents and a web app's own colour; and the
// hexadecimal text in which a web app keeps its colour.
#include "TestMain.h"
#include "browser/TitleBarColors.h"
#include "kit/ColorExtensions.h"

#include <QtTest>

using platform::Color;

// Registers std::optional<Color> so hexadecimalText_data can hold it in a column.
Q_DECLARE_METATYPE(std::optional<platform::Color>)

namespace {

// Compares the four components one by one; the default 1e-9 fits table constants, while colours
// read from hex text need the wider tolerance passed in.
bool near(const Color& a, const Color& b, double tolerance = 1e-9)
{
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance
           && std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
}

// Prints the components for QVERIFY2 failure messages.
QString text(const Color& c)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(c.red).arg(c.green).arg(c.blue).arg(c.alpha);
}

} // namespace

class TestTitleBarColors : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows set only the address; every other context field keeps its default, so the site table
    // alone decides.
    void colourByHost_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<Color>("expected");
        // Shared by three rows: the desktop pages and the mobile home page get this colour, while
        // the mobile watch page gets a separate grey.
        const Color youTubeRed = Color::rgb(0.904, 0.132, 0.087);
        QTest::newRow("youtube") << "https://www.youtube.com/feed" << youTubeRed;
        QTest::newRow("youtube watch") << "https://www.youtube.com/watch?v=abc" << youTubeRed;
        QTest::newRow("youtube mobile watch") << "https://m.youtube.com/watch?v=abc" << Color::rgb(0.2, 0.2, 0.2);
        QTest::newRow("youtube mobile home") << "https://m.youtube.com/" << youTubeRed;
        QTest::newRow("vimeo") << "https://vimeo.com/123" << Color::rgb(0.039, 0.542, 0.802);
        QTest::newRow("facebook") << "https://www.facebook.com/" << Color::rgb(0.231, 0.351, 0.597);
        QTest::newRow("twitter") << "https://twitter.com/home" << Color::rgb(0.11, 0.634, 0.951);
        QTest::newRow("google mail") << "https://mail.google.com/mail/u/0/" << Color::rgb(0.199, 0.206, 0.233);
        QTest::newRow("twitch") << "https://www.twitch.tv/someone" << Color::rgb(0.52, 0.337, 0.733);
        QTest::newRow("wikipedia") << "https://en.wikipedia.org/wiki/Linux" << Color::rgb(0.199, 0.402, 0.802);
        QTest::newRow("duckduckgo") << "https://duckduckgo.com/?q=x" << Color::rgb(0.87, 0.351, 0.204);
        // Rows with alpha below one show that near() compares alpha too, so a table entry that
        // lost its alpha would fail here.
        QTest::newRow("to-do list, translucent") << "https://todoist.com/app" << Color::rgb(0.0, 0.382, 0.527, 0.1);
        QTest::newRow("flights, half alpha") << "https://www.flightradar24.com/" << Color::rgb(0, 0, 0, 0.5);
        // The table's last entry, checking that the lookup reaches the end.
        QTest::newRow("last row") << "https://www.yelp.com/" << Color::rgb(0.826, 0.137, 0.136);
        // The earlier of two matching rows wins.
        QTest::newRow("two rows") << "https://twitter.com.vimeo.com/" << Color::rgb(0.039, 0.542, 0.802);
        // A plain substring of the host; the path does not count.
        QTest::newRow("site in the path") << "https://example.org/youtube.com" << browser::DefaultTitleBarColor;
        // Hosts matching no row fall back to the default colour, a bare IP address with a port
        // included.
        QTest::newRow("unknown") << "https://example.org/" << browser::DefaultTitleBarColor;
        QTest::newRow("local server") << "http://127.0.0.1:8080/" << browser::DefaultTitleBarColor;
        // A file stands for its host with its name.
        QTest::newRow("start page") << "file:///usr/share/mavu/Web/home.html" << browser::StartAndErrorPageTitleBarColor;
        // The file name serves as the host, and matching is case-sensitive: the same name in
        // capitals falls to the default.
        QTest::newRow("file named like a site") << "file:///tmp/notes.twitch.tv" << Color::rgb(0.52, 0.337, 0.733);
        QTest::newRow("file name in capitals") << "file:///tmp/NOTES.TWITCH.TV" << browser::DefaultTitleBarColor;
        QTest::newRow("plain file") << "file:///tmp/page.html" << browser::DefaultTitleBarColor;
    }

    // None of these rows asks for a light title bar.
    void colourByHost()
    {
        QFETCH(QString, address);
        QFETCH(Color, expected);
        browser::TitleBarColorContext context;
        context.address = QUrl(address);
        const browser::TitleBarColorDecision decision = browser::titleBarColorFor(context);
        QVERIFY2(near(decision.color, expected), qPrintable(text(decision.color)));
        QVERIFY(!decision.lightAppearance);
    }

    // The index checks depend on the table's order and length, so they must be updated with any
    // edit to it; each row also needs a non-empty host part.
    void theSiteTableHasItsRows()
    {
        const QList<browser::SiteTitleBarColor>& rows = browser::siteTitleBarColors();
        QCOMPARE(rows.size(), 48);
        // Rows with equal colours.
        QCOMPARE(rows.at(16).color, rows.at(17).color);
        QCOMPARE(rows.at(31).color, rows.at(46).color);
        for (const browser::SiteTitleBarColor& row : rows)
            QVERIFY(!row.hostPart.isEmpty());
    }

    // Rows trace precedence: an error wins over video mode, a Markdown document and an own colour;
    // the start page, video mode and a Markdown document each win over an own colour; a readable
    // own colour wins over the site table.
    void whatTheWindowShows_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("withError");
        QTest::addColumn<bool>("videoMode");
        QTest::addColumn<bool>("markdown");
        QTest::addColumn<QString>("own");
        QTest::addColumn<Color>("expected");
        QTest::addColumn<bool>("light");
        const Color red = Color::rgb(1, 0, 0);
        const QString site = QStringLiteral("https://www.twitch.tv/x");
        const Color twitch = Color::rgb(0.52, 0.337, 0.733);
        const Color start = browser::StartAndErrorPageTitleBarColor;
        const Color video = browser::VideoModeTitleBarColor;
        QTest::newRow("no address") << "" << false << false << false << "" << browser::DefaultTitleBarColor << false;
        QTest::newRow("no address, own colour") << "" << false << false << false << "FF0000FF" << red << false;
        // An error gives the start-page colour even with no address at all.
        QTest::newRow("no address, error") << "" << true << false << false << "FF0000FF" << start << false;
        QTest::newRow("error page") << site << true << true << true << "FF0000FF" << start << false;
        // A different directory from the start-page row in colourByHost, yet the same colour, and
        // the own colour is ignored.
        QTest::newRow("start page, own colour") << "file:///opt/Web/home.html" << false << false << false << "FF0000FF"
                                                << start << false;
        QTest::newRow("video mode") << site << false << true << false << "" << video << false;
        QTest::newRow("video mode, own colour") << site << false << true << false << "FF0000FF" << video << false;
        // The only row asking for a light title bar: white, over an own colour.
        QTest::newRow("markdown") << "file:///tmp/read.md" << false << false << true << "FF0000FF"
                                  << Color::whiteColor() << true;
        QTest::newRow("own colour over the site") << site << false << false << false << "FF0000FF" << red << false;
        QTest::newRow("six digits") << site << false << false << false << "#00FF00" << Color::rgb(0, 1, 0) << false;
        // Four digits cannot be read, so ownColor is empty and the site colour applies.
        QTest::newRow("unreadable own colour") << site << false << false << false << "FF00" << twitch << false;
        QTest::newRow("site") << site << false << false << false << "" << twitch << false;
    }

    // The own colour goes through kit::colorWithHex, so empty or unreadable text arrives as no
    // colour; 1e-6 absorbs the n/255 steps of hex values.
    void whatTheWindowShows()
    {
        QFETCH(QString, address);
        QFETCH(bool, withError);
        QFETCH(bool, videoMode);
        QFETCH(bool, markdown);
        QFETCH(QString, own);
        QFETCH(Color, expected);
        QFETCH(bool, light);
        browser::TitleBarColorContext context;
        context.address = QUrl(address);
        context.withError = withError;
        context.videoMode = videoMode;
        context.markdownDocument = markdown;
        context.ownColor = kit::colorWithHex(own);
        const browser::TitleBarColorDecision decision = browser::titleBarColorFor(context);
        QVERIFY2(near(decision.color, expected, 1e-6), qPrintable(text(decision.color)));
        QCOMPARE(decision.lightAppearance, light);
    }

    // Six or eight digits in either case are read, with an optional leading number sign; six
    // digits give full alpha, and lengths 7, 3 and 0 are rejected. For example 80 in the last
    // place is 128, so alpha is 128/255, about 0.502.
    void hexadecimalText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<Color>>("colour");
        QTest::newRow("eight digits") << "FF000080" << std::optional<Color>(Color::rgb(1, 0, 0, 128 / 255.0));
        QTest::newRow("lower case") << "00ff00ff" << std::optional<Color>(Color::rgb(0, 1, 0));
        QTest::newRow("six digits") << "0000FF" << std::optional<Color>(Color::rgb(0, 0, 1));
        QTest::newRow("number sign") << "#0000FF" << std::optional<Color>(Color::rgb(0, 0, 1));
        QTest::newRow("seven digits") << "0000FFF" << std::optional<Color>();
        QTest::newRow("three digits") << "F00" << std::optional<Color>();
        QTest::newRow("empty") << "" << std::optional<Color>();
    }

    // Presence must match first; the value is compared only where a colour is expected.
    void hexadecimalText()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<Color>, colour);
        const std::optional<Color> read = kit::colorWithHex(text);
        QCOMPARE(read.has_value(), colour.has_value());
        if (colour)
            QVERIFY(near(*read, *colour, 1e-6));
    }

    // Written text is eight upper-case digits: red, green, blue, then alpha. Components round to
    // the nearest step: 0.382 × 255 = 97.41 gives 97 = 61, 0.527 × 255 = 134.385 gives 134 = 86,
    // and 0.1 × 255 = 25.5 gives 26 = 1A.
    void hexadecimalRoundTrip_data()
    {
        QTest::addColumn<Color>("colour");
        QTest::addColumn<QString>("hex");
        QTest::newRow("opaque red") << Color::rgb(1, 0, 0) << "FF0000FF";
        QTest::newRow("default") << browser::DefaultTitleBarColor << "1B2836FF";
        QTest::newRow("translucent") << Color::rgb(0.0, 0.382, 0.527, 0.1) << "006186 1A";
        // The clear colour writes all zeros, alpha included.
        QTest::newRow("clear") << Color::clearColor() << "00000000";
    }

    void hexadecimalRoundTrip()
    {
        QFETCH(Color, colour);
        QFETCH(QString, hex);
        // The space in a row's text only sets alpha apart for reading and is removed before
        // comparing.
        hex.remove(QLatin1Char(' '));
        const QString written = kit::toHex(colour);
        QCOMPARE(written, hex);
        const std::optional<Color> read = kit::colorWithHex(written);
        QVERIFY(read);
        // Eight bits a component: the colour comes back within half a step.
        QVERIFY2(near(*read, colour, 0.5 / 255.0 + 1e-9), qPrintable(text(*read)));
        // Writing what was read gives the same text again, so repeated saves do not drift.
        QCOMPARE(kit::toHex(*read), written);
    }
};

MAVU_TEST_MAIN(TestTitleBarColors)
#include "tst_titlebarcolors.moc"
