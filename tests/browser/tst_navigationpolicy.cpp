// Which navigations a browser performs, hands on or refuses; which failures show the error
// page, and how its text is written into the page.
#include "browser/ErrorPage.h"
#include "browser/PageWriting.h"
#include "browser/NavigationPolicy.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using browser::NavigationDecision;
using browser::NavigationKind;

// QTest::addColumn and QFETCH store each cell in a QVariant, so the two policy enums and the
// engine's error domain must be registered as metatypes before the data tables can hold them.
Q_DECLARE_METATYPE(browser::NavigationDecision)
Q_DECLARE_METATYPE(browser::NavigationKind)
Q_DECLARE_METATYPE(QWebEngineLoadingInfo::ErrorDomain)

class TestNavigationPolicy : public QObject {
    Q_OBJECT
    QTemporaryDir root;
    QString folder;  // the granted folder: root/doc
    QString outside; // a file beside it: root/secret.txt

private Q_SLOTS:
    // Builds the tree that the rest of the tests rely on: root/doc/images, an empty
    // root/doc/page.html and an empty root/secret.txt beside doc, all under a temporary directory
    // removed with the test object.
    void initTestCase()
    {
        QVERIFY(root.isValid());
        folder = root.filePath(QStringLiteral("doc"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/images")));
        outside = root.filePath(QStringLiteral("secret.txt"));
        // Opening for writing is enough to create the empty file; QFile closes it when it goes out
        // of scope.
        QFile secret(outside);
        QVERIFY(secret.open(QIODevice::WriteOnly));
        QFile page(folder + QStringLiteral("/page.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        // A link inside the folder that leads out of it.
        QVERIFY(QFile::link(outside, folder + QStringLiteral("/link.txt")));
    }

    // Each row gives a URL, how the navigation started, whether a user gesture came with it, and
    // the decision expected while folder is the granted path.
    void decisions_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<NavigationKind>("kind");
        QTest::addColumn<bool>("gesture");
        QTest::addColumn<NavigationDecision>("decision");
        // Turns a path relative to the temporary root into a file: URL, so rows can name files
        // inside, beside or near the granted folder.
        const auto file = [this](const QString& relative) { return QUrl::fromLocalFile(root.filePath(relative)).toString(); };
        const NavigationKind click = NavigationKind::LinkClicked;
        QTest::newRow("http") << "http://example.org/a" << click << false << NavigationDecision::Allow;
        QTest::newRow("https") << "https://example.org/a" << NavigationKind::Typed << false << NavigationDecision::Allow;
        // A web scheme alone is not enough: an http URL with an empty host is cancelled.
        QTest::newRow("http without host") << "http:///a" << click << false << NavigationDecision::Cancel;
        QTest::newRow("file inside") << file("doc/page.html") << click << false << NavigationDecision::Allow;
        QTest::newRow("file in a subfolder") << file("doc/images/a.png") << click << false << NavigationDecision::Allow;
        // Outside the granted folder a file is refused even with a gesture; the next three rows
        // reach the same file by a dot-dot step, by the link made in initTestCase, and by a
        // sibling folder whose name only starts with the granted folder's name.
        QTest::newRow("file outside") << file("secret.txt") << click << true << NavigationDecision::Cancel;
        QTest::newRow("file through ..") << file("doc/../secret.txt") << click << true << NavigationDecision::Cancel;
        QTest::newRow("file through a link") << file("doc/link.txt") << click << true << NavigationDecision::Cancel;
        QTest::newRow("similar folder name") << file("doc2/page.html") << click << true << NavigationDecision::Cancel;
        // The mavu scheme opens as an own link only when a link was clicked with a gesture; script
        // navigation or a click without a gesture is cancelled, and the scheme is matched in any
        // case.
        QTest::newRow("mavu clicked") << "mavu://webapp?x" << click << true << NavigationDecision::OpenOwnLink;
        QTest::newRow("mavu by script") << "mavu://webapp?x" << NavigationKind::Other << false << NavigationDecision::Cancel;
        QTest::newRow("mavu link without a click") << "mavu://webapp?x" << click << false << NavigationDecision::Cancel;
        QTest::newRow("mavu in capitals") << "MAVU://webapp?x" << click << true << NavigationDecision::OpenOwnLink;
        // mailto and tel are offered to an outside handler whatever the kind or gesture, as the
        // tel row with Other and no gesture shows.
        QTest::newRow("mailto") << "mailto:someone@example.org" << click << true << NavigationDecision::OfferExternal;
        QTest::newRow("tel") << "tel:+123" << NavigationKind::Other << false << NavigationDecision::OfferExternal;
        // Downloads are chosen by extension in any case; tar.gz counts as one, but the plain gz
        // row stays an ordinary navigation.
        QTest::newRow("zip download") << "https://example.org/files/a.zip" << click << true << NavigationDecision::OfferDownload;
        QTest::newRow("MP3 download") << "https://example.org/song.MP3" << click << true << NavigationDecision::OfferDownload;
        QTest::newRow("tar.gz download") << "https://example.org/src.tar.gz" << click << true << NavigationDecision::OfferDownload;
        QTest::newRow("plain gz") << "https://example.org/src.gz" << click << true << NavigationDecision::Allow;
        // Markdown is shown as such for a clicked link or a reload, but a typed address to a .md
        // file gets plain Allow.
        QTest::newRow("markdown link") << "https://example.org/READ.MD" << click << true << NavigationDecision::AllowMarkdown;
        QTest::newRow("markdown reload") << file("doc/notes.md") << NavigationKind::Reload << false << NavigationDecision::AllowMarkdown;
        QTest::newRow("markdown typed") << "https://example.org/a.md" << NavigationKind::Typed << false << NavigationDecision::Allow;
        QTest::newRow("about") << "about:blank" << NavigationKind::Other << false << NavigationDecision::Allow;
        QTest::newRow("data") << "data:text/html,hi" << NavigationKind::Other << false << NavigationDecision::Allow;
        QTest::newRow("blob") << "blob:https://example.org/1" << NavigationKind::Other << false << NavigationDecision::Allow;
        // Schemes with no rule here, javascript and ftp included, are cancelled even on a clicked
        // link with a gesture.
        QTest::newRow("unknown scheme") << "steam://run/1" << click << true << NavigationDecision::Cancel;
        QTest::newRow("javascript") << "javascript:alert(1)" << click << true << NavigationDecision::Cancel;
        QTest::newRow("ftp") << "ftp://example.org/a" << click << true << NavigationDecision::Cancel;
    }
    void decisions()
    {
        QFETCH(QString, url);
        QFETCH(NavigationKind, kind);
        QFETCH(bool, gesture);
        QFETCH(NavigationDecision, decision);
        browser::NavigationPolicy policy;
        policy.grantedPath = folder;
        // The third field of the request is true in every row of this table; only URL, kind and
        // gesture vary.
        QCOMPARE(policy.decide({QUrl(url), kind, true, gesture}), decision);
    }

    // A granted path that names a file reaches that file alone, not its neighbours, and an empty
    // granted path reaches nothing, not even the file allowed a moment before.
    void aSingleFileGrantReachesOnlyThatFile()
    {
        browser::NavigationPolicy policy;
        policy.grantedPath = folder + QStringLiteral("/page.html");
        QVERIFY(policy.isLocalFileAllowed(folder + QStringLiteral("/page.html")));
        QVERIFY(!policy.isLocalFileAllowed(folder + QStringLiteral("/other.html")));
        QVERIFY(!policy.isLocalFileAllowed(outside));
        policy.grantedPath.clear();
        QVERIFY(!policy.isLocalFileAllowed(folder + QStringLiteral("/page.html")));
    }

    // With only resourcesPath set and nothing granted, files under the resources folder are still
    // allowed while other local files are cancelled; the requests give two fields and leave the
    // rest at their defaults.
    void theResourcesAreAlwaysReachable()
    {
        browser::NavigationPolicy policy;
        policy.resourcesPath = folder;
        QCOMPARE(policy.decide({QUrl::fromLocalFile(folder + QStringLiteral("/page.html")), NavigationKind::LinkClicked}),
                 NavigationDecision::Allow);
        QCOMPARE(policy.decide({QUrl::fromLocalFile(outside), NavigationKind::LinkClicked}), NavigationDecision::Cancel);
    }

    // Network, name, certificate and redirect failures get the error page; the aborted,
    // refused-by-the-program, HTTP-status, internal and no-error rows keep whatever the view
    // already shows.
    void errorPageRule_data()
    {
        QTest::addColumn<QWebEngineLoadingInfo::ErrorDomain>("domain");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("shown");
        QTest::newRow("connection refused") << QWebEngineLoadingInfo::ConnectionErrorDomain << -102 << true;
        QTest::newRow("name not resolved") << QWebEngineLoadingInfo::DnsErrorDomain << -105 << true;
        QTest::newRow("bad certificate") << QWebEngineLoadingInfo::CertificateErrorDomain << -202 << true;
        QTest::newRow("too many redirects") << QWebEngineLoadingInfo::HttpErrorDomain << -310 << true;
        QTest::newRow("aborted") << QWebEngineLoadingInfo::ConnectionErrorDomain << -3 << false;
        QTest::newRow("refused by the program") << QWebEngineLoadingInfo::ConnectionErrorDomain << -20 << false;
        // A status code such as 404 comes with the server's own body, so no error page replaces
        // it.
        QTest::newRow("server's own page") << QWebEngineLoadingInfo::HttpStatusCodeDomain << 404 << false;
        QTest::newRow("internal") << QWebEngineLoadingInfo::InternalErrorDomain << -1 << false;
        QTest::newRow("none") << QWebEngineLoadingInfo::NoErrorDomain << 0 << false;
    }
    void errorPageRule()
    {
        QFETCH(QWebEngineLoadingInfo::ErrorDomain, domain);
        QFETCH(int, code);
        QFETCH(bool, shown);
        QCOMPARE(browser::showsErrorPage(domain, code), shown);
    }

    void errorTextIsEscapedForPageAndScript()
    {
        // The description is HTML-escaped into #DESCRIPTION#, then the whole page is escaped as a
        // double-quoted JavaScript string: \" becomes &quot; first, the backslash doubles, the
        // newline becomes \n, and the apostrophe stays because the literal uses double quotes.
        const QString script = browser::errorPageScript(QStringLiteral("<p class=\"d\">#DESCRIPTION#</p>\n"),
                                                        QStringLiteral("<b>x</b> \"q\" it's \\ line\nend"));
        // The page is written through document.open, write and close, so the escaped markup
        // reaches the view as one string.
        QCOMPARE(script, QStringLiteral("var doc = document.open(\"text/html\"); doc.write(\"<p class=\\\"d\\\">"
                                        "&lt;b&gt;x&lt;/b&gt; &quot;q&quot; it's \\\\ line\\nend</p>\\n"
                                        "\"); doc.close();"));
        // The address that failed is plain text in the page too.
        const QString withAddress = browser::errorPageScript(QStringLiteral("<p>#ADDRESS#</p>"), QString(),
                                                             QUrl(QStringLiteral("http://a.test/<b>?q=\"x\"")));
        // Either form is accepted for the address, percent-encoded or HTML-escaped, as long as its
        // angle brackets and quotes cannot become markup.
        QVERIFY2(withAddress.contains(QStringLiteral("<p>http://a.test/%3Cb%3E?q=%22x%22</p>"))
                     || withAddress.contains(QStringLiteral("<p>http://a.test/&lt;b&gt;?q=&quot;x&quot;</p>")),
                 qPrintable(withAddress));
    }

    // Each row maps an engine code to its sentence; the port in the refused-port text comes from
    // the URL passed in errorDescriptions, here 25, and the -810 row shares the text of the -105
    // row.
    void errorDescriptions_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("name not resolved") << -105 << "The server's address could not be found.";
        QTest::newRow("connection refused") << -102 << "The server refused the connection.";
        QTest::newRow("timed out") << -118 << "The connection to the server timed out.";
        QTest::newRow("expired certificate") << -201 << "The server's certificate has expired or is not valid yet.";
        QTest::newRow("other certificate error") << -214 << "The server's certificate is not valid.";
        QTest::newRow("refused port")
            << -312 << "Pages on port 25 are not opened: the port belongs to other services than the web.";
        QTest::newRow("proxy") << -111 << "The proxy server could not connect to the site.";
        QTest::newRow("secure connection") << -150 << "The secure connection to the server failed.";
        QTest::newRow("name resolution") << -810 << "The server's address could not be found.";
        // Any code without its own text falls back to the general sentence.
        QTest::newRow("unknown") << -9999 << "The page could not be loaded.";
    }
    void errorDescriptions()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(browser::errorDescription(code, QUrl(QStringLiteral("http://127.0.0.1:25/inbox"))), text);
    }

    // Whatever the engine reports, the page says in words what failed, not the engine's number.
    void everyErrorOnThePageSaysWhatFailed()
    {
        // Walks every code from -1 to -999 and checks only those that showsErrorPage would display
        // in the connection domain.
        for (int code = -1; code > -1000; --code) {
            if (!browser::showsErrorPage(QWebEngineLoadingInfo::ConnectionErrorDomain, code))
                continue;
            const QString text = browser::errorDescription(code, QUrl(QStringLiteral("https://example.com/")));
            // Each text must be a real sentence: more than ten characters and ending with a full
            // stop.
            QVERIFY2(text.size() > 10 && text.endsWith(u'.'), qPrintable(QString::number(code)));
            // Checking the digits without the sign also catches the code written with its minus;
            // for -105 the text may contain neither 105 nor the word error.
            QVERIFY2(!text.contains(QString::number(-code)) && !text.contains(QLatin1String("error")),
                qPrintable(QStringLiteral("%1: %2").arg(code).arg(text)));
        }
    }

    void longPagesAreWrittenRatherThanLoaded_data()
    {
        // The engine's limit counts the page percent-encoded: markup and spaces take three
        // characters each, letters one, other text three per UTF-8 byte.
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("fits");
        QTest::newRow("short page") << QStringLiteral("<p>Hello world</p>") << true;
        // 1900 × 1024 = 1,945,600 letters fit while 2 × 1024 × 1024 = 2,097,152 do not, so the
        // limit lies between these counts.
        QTest::newRow("1.9 MB of letters") << QString(1900 * 1024, u'a') << true;
        // 11 characters, 25 once encoded.
        QTest::newRow("1 MB of markup") << QStringLiteral("<p>a b</p>\n").repeated(1024 * 1024 / 11) << false;
        QTest::newRow("800 KB of markup") << QStringLiteral("<p>a b</p>\n").repeated(800 * 1024 / 11) << true;
        // é is two UTF-8 bytes and so six encoded characters: 409,600 of them give 2,457,600 and
        // do not fit, 307,200 give 1,843,200 and do.
        QTest::newRow("400 K accented letters") << QString(400 * 1024, QChar(0x00E9)) << false;
        QTest::newRow("300 K accented letters") << QString(300 * 1024, QChar(0x00E9)) << true;
        QTest::newRow("more than 2 MB of letters") << QString(2 * 1024 * 1024, u'a') << false;
    }
    void longPagesAreWrittenRatherThanLoaded()
    {
        QFETCH(QString, page);
        QFETCH(bool, fits);
        QCOMPARE(browser::fitsInlinePage(page), fits);
    }

    void longPagesAreWrittenInTwoParts_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("beginningLength");
        QTest::addColumn<bool>("split");
        const QString head = QStringLiteral("<html><head><style>p { margin: 0; }</style></head><body>\n");
        // Quotes, a backslash, accented letters and an emoji's character pair in every line make
        // sure a split never lands inside any of them.
        const QString lines = QStringLiteral("<p>Some \"quoted\" text, a backslash \\ and \u00e9t\u00e9 \U0001F680</p>\n").repeated(2000);
        QTest::newRow("long page") << head + lines + QStringLiteral("</body></html>") << 16 * 1024 << true;
        // The beginning always carries the whole head, however short it is asked to be.
        QTest::newRow("head longer than the beginning") << head + lines << 10 << true;
        // A page no longer than the beginning asked for is not split, and neither is one whose
        // only line after the head runs past the beginning without a line end.
        QTest::newRow("page shorter than the beginning") << head + QStringLiteral("<p>short</p>\n") << 16 * 1024 << false;
        QTest::newRow("no line end after the beginning") << head + QString(40000, u'a') << 16 * 1024 << false;
    }
    void longPagesAreWrittenInTwoParts()
    {
        QFETCH(QString, page);
        QFETCH(int, beginningLength);
        QFETCH(bool, split);
        const browser::PageParts parts = browser::splitPageForWriting(page, beginningLength);
        // Whatever the split, the two parts joined give back the page unchanged, and an empty rest
        // means the page is written in one go.
        QCOMPARE(parts.beginning + parts.rest, page);
        QCOMPARE(!parts.rest.isEmpty(), split);
        if (split) {
            // Whole lines (no character pair is ever cut), the head and at least the length asked.
            QVERIFY(parts.beginning.endsWith(u'\n'));
            QVERIFY(parts.beginning.contains(QLatin1String("</head>")));
            QVERIFY(parts.beginning.size() >= beginningLength);
        }
    }

    void theRestIsWrittenInPieces_data()
    {
        QTest::addColumn<QString>("rest");
        QTest::addColumn<int>("pieceLength");
        const QString line = QStringLiteral("<p>Some \"quoted\" text and \u00e9t\u00e9 \U0001F680</p>\n");
        QTest::newRow("lines") << line.repeated(3000) << 4096;
        // No line end to cut at: the emoji's character pairs fall on both sides of every length.
        QTest::newRow("one long line of emoji") << QStringLiteral("a\U0001F680").repeated(20000) << 4096;
        QTest::newRow("one long line of emoji, odd length") << QStringLiteral("\U0001F680").repeated(20000) << 4097;
        QTest::newRow("a long line among short ones")
            << line.repeated(50) + QString(10000, u'x') + QLatin1Char('\n') + line.repeated(50) << 4096;
        QTest::newRow("shorter than a piece") << line << 4096;
    }
    void theRestIsWrittenInPieces()
    {
        QFETCH(QString, rest);
        QFETCH(int, pieceLength);
        QString written;
        // pieceEnd returns the end of the piece that starts at from; the loop must advance every
        // time, or it would never finish.
        for (qsizetype from = 0; from < rest.size();) {
            const qsizetype end = browser::pieceEnd(rest, from, pieceLength);
            QVERIFY(end > from);
            // The length asked for is a ceiling: a piece may end earlier at a line end or before a
            // character pair, never later.
            QVERIFY(end - from <= pieceLength);
            // Whole lines where the piece holds a line end, never half a character pair.
            if (end < rest.size()) {
                // Each "a" plus emoji is three units, so a 4096-long piece starting at index 4096
                // would end at 8192, just after the high half of a pair at index 8191; pieceEnd
                // must step back.
                QVERIFY(!rest.at(end - 1).isHighSurrogate());
                // The line-end rule applies only where the piece holds one; inside the
                // 10,000-character line pieces are cut wherever the length allows.
                if (QStringView(rest).sliced(from, end - from).contains(u'\n'))
                    QCOMPARE(rest.at(end - 1), QLatin1Char('\n'));
            }
            written += QStringView(rest).sliced(from, end - from);
            from = end;
        }
        QCOMPARE(written, rest);
    }

    void extensions()
    {
        // The extension is lowercased, the query is ignored, a dot in a directory name does not
        // count, and tar.gz is kept as one two-part extension.
        QCOMPARE(browser::pathExtension(QUrl(QStringLiteral("https://a.org/x/Notes.MarkDown?q=1"))), QStringLiteral("markdown"));
        QCOMPARE(browser::pathExtension(QUrl(QStringLiteral("https://a.org/x.y/readme"))), QString());
        QCOMPARE(browser::pathExtension(QUrl(QStringLiteral("https://a.org/a.TAR.GZ"))), QStringLiteral("tar.gz"));
    }
};

// The test class is declared in this .cpp file, so its Q_OBJECT meta-object code comes from the
// generated .moc file included below.
MAVU_TEST_MAIN(TestNavigationPolicy)
#include "tst_navigationpolicy.moc"
