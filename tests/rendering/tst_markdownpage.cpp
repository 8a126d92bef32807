/*
 * Tests how a Markdown document becomes a full HTML page. It covers splitFrontMatter's reading of
 * leading "key: value" lines and renderMarkdownPage's title, date, body and plug-in pieces.
 * initTestCase writes a markdown plug-in whose css is the text CSS and whose script is JS into a
 * temporary folder, then makes that folder the resources root. Every expected page here can
 * therefore be built with page(), and cleanupTestCase clears the root again. flattened turns
 * parsed metadata into one sorted string so it can be compared in one line.
 */
#include "rendering/MarkdownPage.h"
#include "rendering/MavuPlugin.h"
#include "rendering/PageResources.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <algorithm>

namespace {

// "key=value;key=value" in key order, to compare metadata in one line.
QString flattened(const QHash<QString, QString>& metadata)
{
    // QHash iterates in no fixed order, so the keys are sorted to make the string stable: {title:
    // Report, date: x} gives "date=x;title=Report".
    QStringList keys = metadata.keys();
    std::sort(keys.begin(), keys.end());
    QStringList pairs;
    for (const QString& key : keys)
        pairs << key + u'=' + metadata.value(key);
    return pairs.join(u';');
}

// The page template around its variable pieces, with the test plug-in's css "CSS" and script "JS".
QString page(const QString& title, const QString& body, const QString& date)
{
    // The title appears twice, in the title element and in the footer's left div. The date
    // argument is the footer's whole right text, "Date " included, or empty. The plug-in css comes
    // before the fixed .markdown-body rule.
    return QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>") + title
        + QStringLiteral("</title><style>CSS .markdown-body{box-sizing: border-box; min-width: 400px; "
                         "max-width: 750px; margin: 0 auto; padding: 45px;}</style></head><body>"
                         "<article class=\"markdown-body\">")
        + body + QStringLiteral("</article><footer><div class=\"left\">") + title
        + QStringLiteral("</div><div class=\"right\">") + date
        + QStringLiteral("</div></footer>\n<script type=\"text/javascript\">\nJS\n</script>\n</body>");
}

} // namespace

class TestMarkdownPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void splitsFrontMatter_data();
    void splitsFrontMatter();
    void fullPage();
    void renders_data();
    void renders();
    void missingPluginPartsLeaveTheirPiecesEmpty();

private:
    // Lives for the whole test case, and its path is the resources root until cleanupTestCase.
    QTemporaryDir m_resources;
};

void TestMarkdownPage::initTestCase()
{
    QVERIFY(m_resources.isValid());
    // The plug-in's files go in Web/<name>.mavuplugin, as <name>.css and <name>.js.
    const QString folder = m_resources.filePath(QStringLiteral("Web/markdown.mavuplugin"));
    QVERIFY(QDir().mkpath(folder));
    for (const auto& [file, text] : {std::pair{"markdown.css", "CSS"}, std::pair{"markdown.js", "JS"}}) {
        QFile f(folder + u'/' + QLatin1String(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // No trailing newline is written, so the page holds exactly "CSS" and "JS".
        f.write(text);
    }
    rendering::setPageResourcesRoot(m_resources.path());
}

void TestMarkdownPage::cleanupTestCase()
{
    // An empty root keeps later code from reading this folder once the temporary directory is
    // removed.
    rendering::setPageResourcesRoot(QString());
}

void TestMarkdownPage::splitsFrontMatter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("metadata");
    QTest::addColumn<QString>("body");

    QTest::newRow("empty") << "" << "" << "";
    QTest::newRow("no header") << "Hello\nworld" << "" << "Hello\nworld";
    // Blank lines between header and body are dropped, so the body starts at its first non-empty
    // line.
    QTest::newRow("title and date") << "title: Report\ndate: 2018-05-01\n\n# Hi\n"
                                    << "date=2018-05-01;title=Report" << "# Hi\n";
    QTest::newRow("keys lower-cased, values keep case") << "Title: Report\nx" << "title=Report" << "x";
    // Only the first colon splits key from value. "title2::x" is no key line, since its key holds
    // a digit, so it opens the body.
    QTest::newRow("value keeps later colons") << "Title: A: B\ntitle2::x\n" << "title=A: B" << "title2::x\n";
    QTest::newRow("doubled colon") << "title::x\nbody" << "title=:x" << "body";
    QTest::newRow("value trimmed") << "title:   spaced out \t\nbody" << "title=spaced out" << "body";
    QTest::newRow("yaml block is no header") << "---\ntitle: x\n---\ntext" << "" << "---\ntitle: x\n---\ntext";
    // A key with no value takes the dash lines under it as a comma-joined list, whether they are
    // indented or not and with or without a space after the dash. The "---" line does not reach
    // the body either.
    QTest::newRow("list swallows dashes") << "tags:\n- a\n  -  b\n-c\n---\nBody"
                                          << "tags=a,b,c" << "Body";
    // A key that has a value takes no list, so the dash line starts the body.
    QTest::newRow("tags with value is no list") << "tags: x\n- a\nrest" << "tags=x" << "- a\nrest";
    QTest::newRow("key line ends the list") << "categories:\n- one\ntitle: T\nbody"
                                            << "categories=one;title=T" << "body";
    QTest::newRow("sentence as key line") << "Note: see below\ntext" << "note=see below" << "text";
    // Any line shaped as a word, a colon and text counts as a key line, so a leading web address
    // becomes a key.
    QTest::newRow("web address as key line") << "https://example.com/x\ntext" << "https=//example.com/x" << "text";
    // A key with a dash, or a line with leading spaces, is no key line, and the whole text stays
    // body.
    QTest::newRow("dash in key") << "my-key: x\ntext" << "" << "my-key: x\ntext";
    QTest::newRow("indented key") << "  title: x\ntext" << "" << "  title: x\ntext";
    // Empty lines do not end the header: the later key line is still read and replaces the earlier
    // value.
    QTest::newRow("later key replaces") << "title: a\n\n\ntitle: b\n\nBody" << "title=b" << "Body";
    // A line of spaces is not empty: it ends the header and stays in the body.
    QTest::newRow("blank line ends header") << "title: a\n  \nBody" << "title=a" << "  \nBody";
    QTest::newRow("empty title") << "title:\nBody" << "title=" << "Body";
    QTest::newRow("header only") << "title: a\ndate: b" << "date=b;title=a" << "";
    // CR LF, a lone CR, U+2028 and U+0085 all end a line, and the body keeps its own line endings.
    QTest::newRow("crlf lines") << "title: a\r\ndate: b\r\n\r\nBody\r\nmore" << "date=b;title=a" << "Body\r\nmore";
    QTest::newRow("cr lines") << "title: a\rBody" << "title=a" << "Body";
    QTest::newRow("line separator") << QStringLiteral("title: a\u2028Body") << "title=a" << "Body";
    QTest::newRow("next line") << QStringLiteral("title: a\u0085Body") << "title=a" << "Body";
}

void TestMarkdownPage::splitsFrontMatter()
{
    QFETCH(QString, text);
    QFETCH(QString, metadata);
    QFETCH(QString, body);
    const FrontMatter split = rendering::splitFrontMatter(text);
    QCOMPARE(flattened(split.metadata), metadata);
    QCOMPARE(split.body, body);
}

void TestMarkdownPage::fullPage()
{
    // The name selects the markdown folder written in initTestCase.
    MavuPlugin plugin(QStringLiteral("markdown"));
    const auto html = rendering::renderMarkdownPage(QStringLiteral("title: Notes\ndate: 2018-05-01\n\n*Hi* :smile:\n"),
                                         QUrl(), plugin);
    // value_or(QString()) makes a missing page fail the comparison. The trace: *Hi* becomes an em
    // element, :smile: becomes its emoji, and the date gets the prefix "Date ".
    QCOMPARE(html.value_or(QString()),
             QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>Notes</title><style>CSS"
                            " .markdown-body{box-sizing: border-box; min-width: 400px; max-width: 750px;"
                            " margin: 0 auto; padding: 45px;}</style></head><body><article class=\"markdown-body\">"
                            "<p><em>Hi</em> \U0001F604</p>\n</article><footer><div class=\"left\">Notes</div>"
                            "<div class=\"right\">Date 2018-05-01</div></footer>\n"
                            "<script type=\"text/javascript\">\nJS\n</script>\n</body>"));
}

void TestMarkdownPage::renders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("expected");

    const QUrl none;
    const QUrl readMe = QUrl::fromLocalFile(QStringLiteral("/docs/read me.md"));
    // "updated" wins over "date" for the footer, and the header title wins over the file name.
    QTest::newRow("front matter")
        << "title: Report\nupdated: x\ndate: y\n\n# Hi\n" << readMe << page("Report", "<h1>Hi</h1>\n", "Date x");
    // Without a title key, the title is the file name without its extension, from the URL's
    // decoded path: "/docs/read me.md" gives "read me".
    QTest::newRow("no front matter, file name")
        << "# Hi\n" << readMe << page("read me", "<h1>Hi</h1>\n", "");
    QTest::newRow("no front matter, no address")
        << "Hi" << none << page("Markdown Document", "<p>Hi</p>\n", "");
    // An address with an empty file name gives "Untitled", while no address at all gives "Markdown
    // Document".
    QTest::newRow("empty file name") << "Hi" << QUrl(QStringLiteral("file:///"))
                                     << page("Untitled", "<p>Hi</p>\n", "");
    QTest::newRow("empty body") << "title: T\ndate: 2018-05-01\n" << none << page("T", "", "Date 2018-05-01");
    QTest::newRow("empty document") << "" << none << page("Markdown Document", "", "");
    // Keys present with empty values still win: the title is empty rather than the file name, and
    // the footer shows "Date " alone.
    QTest::newRow("empty title and date") << "title:\ndate:\nHi" << readMe << page("", "<p>Hi</p>\n", "Date ");
    // Shortcodes are replaced in the title and inside fenced code alike.
    QTest::newRow("emoji in title and code")
        << "title: :tada: Party\n\n```\n:smile:\n```\n" << none
        << page(QStringLiteral("\U0001F389 Party"), QStringLiteral("<pre><code>\U0001F604\n</code></pre>\n"), "");
    // The title, the date and the file-name title are HTML-escaped before they go into the page.
    QTest::newRow("markup in title is escaped")
        << "title: <script>alert(\"x\")</script> & co\nHi" << none
        << page("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; co", "<p>Hi</p>\n", "");
    QTest::newRow("markup in date is escaped")
        << "date: <img src=x onerror=alert(1)>\nHi" << none
        << page("Markdown Document", "<p>Hi</p>\n", "Date &lt;img src=x onerror=alert(1)&gt;");
    QTest::newRow("markup in file name is escaped")
        << "Hi" << QUrl::fromLocalFile(QStringLiteral("/tmp/<b onclick=x>.md"))
        << page("&lt;b onclick=x&gt;", "<p>Hi</p>\n", "");
    // Raw HTML in the Markdown is not passed through; the renderer puts an HTML comment in its
    // place.
    QTest::newRow("raw html dropped") << "<script>alert(1)</script>\n" << none
                                      << page("Markdown Document", "<!-- raw HTML omitted -->\n", "");
}

void TestMarkdownPage::renders()
{
    QFETCH(QString, text);
    QFETCH(QUrl, url);
    QFETCH(QString, expected);
    MavuPlugin plugin(QStringLiteral("markdown"));
    QCOMPARE(rendering::renderMarkdownPage(text, url, plugin).value_or(QStringLiteral("<none>")), expected);
}

void TestMarkdownPage::missingPluginPartsLeaveTheirPiecesEmpty()
{
    // No folder exists for this name, so both css and script are absent.
    MavuPlugin plugin(QStringLiteral("nosuchplugin"));
    const QString html = rendering::renderMarkdownPage(QStringLiteral("Hi"), QUrl(), plugin).value_or(QString());
    // Absent css leaves only the separating space before the fixed rule, and absent script leaves
    // an empty script element; a page is still produced.
    QVERIFY(html.contains(QStringLiteral("<title>Markdown Document</title><style> .markdown-body{")));
    QVERIFY(html.endsWith(QStringLiteral("<script type=\"text/javascript\">\n\n</script>\n</body>")));
}

MAVU_TEST_MAIN(TestMarkdownPage)
#include "tst_markdownpage.moc"
