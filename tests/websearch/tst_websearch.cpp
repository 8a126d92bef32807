// The web search without its window: the address each kind of text opens (every prefix, the
// default search, a detected link, texts that need encoding, texts that open nothing), what
// counts as a link, the suggestions of "keywords.txt", completions and the recents menu.
#include "TestMain.h"
#include "platform/menu/Menu.h"
#include "websearch/WebSearch.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace websearch;

// Each test calls the websearch functions directly, without a window; each data-driven test pairs
// a *_data slot with the slot of the same name, which fetches its columns by name.
class TestWebSearch : public QObject {
    Q_OBJECT

    static QString addressOf(const QString& text)
    {
        const std::optional<QUrl> url = addressForSearch(text);
        return url ? QString::fromUtf8(url->toEncoded()) : QStringLiteral("<none>");
    }

    static void writeFile(const QString& path, const QByteArray& data)
    {
        QFile file(path);
        // A failing QVERIFY returns from this helper only, so the calling test carries on and
        // fails on its own comparison.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

private Q_SLOTS:
    void addresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        const QString none = QStringLiteral("<none>");
        // Every prefix.
        QTest::newRow("yt") << "yt:cats" << "https://www.youtube.com/results?search_query=cats";
        // Long and short forms of a prefix give the same address.
        QTest::newRow("youtube") << "youtube:cats" << "https://www.youtube.com/results?search_query=cats";
        QTest::newRow("youtube-recent") << "youtube-recent:cats" << "https://www.youtube.com/results?q=cats&sp=CAI%253D";
        QTest::newRow("gl") << "gl:cats" << "https://www.google.com/search?q=cats";
        QTest::newRow("google") << "google:cats" << "https://www.google.com/search?q=cats";
        // Some prefixes open plain http addresses.
        QTest::newRow("gi") << "gi:cats" << "http://images.google.com/images?q=cats";
        QTest::newRow("google-images") << "google-images:cats" << "http://images.google.com/images?q=cats";
        QTest::newRow("bing") << "bing:cats" << "https://www.bing.com/search?q=cats";
        QTest::newRow("wiki") << "wiki:cats" << "https://en.wikipedia.org/?search=cats";
        QTest::newRow("wiki-fr") << "wiki-fr:chats" << "https://fr.wikipedia.org/?search=chats";
        QTest::newRow("yahoo") << "yahoo:cats" << "http://search.yahoo.com/search?p=cats";
        QTest::newRow("stack-overflow") << "stack-overflow:qt" << "https://stackoverflow.com/search?q=qt";
        // A space inside the query becomes "+".
        QTest::newRow("so") << "so:qt moc" << "https://stackoverflow.com/search?q=qt+moc";
        // The space after a prefix stays part of the query.
        QTest::newRow("yt space") << "yt: cats" << "https://www.youtube.com/results?search_query=+cats";
        // One character after a prefix is enough, while bare text needs four (see "three
        // letters").
        QTest::newRow("one letter after a prefix") << "yt:a" << "https://www.youtube.com/results?search_query=a";
        // Only the first prefix is taken; the colon in the rest of the text is percent-encoded.
        QTest::newRow("only the leading prefix") << "wiki:wiki:x" << "https://en.wikipedia.org/?search=wiki%3Ax";
        // An unknown prefix falls through to the default search, with the whole text encoded.
        QTest::newRow("prefixes are case-sensitive") << "YT:cats" << "https://duckduckgo.com/?q=YT%3Acats";
        // The default search.
        QTest::newRow("four letters") << "abcd" << "https://duckduckgo.com/?q=abcd";
        QTest::newRow("words") << "new york" << "https://duckduckgo.com/?q=new+york";
        QTest::newRow("ampersand, hash, accent") << "fish & chips #1 café"
                                                 << "https://duckduckgo.com/?q=fish+%26+chips+%231+caf%C3%A9";
        // "+" and "%" are encoded, so they reach the site as literal characters and not as a space
        // or an escape.
        QTest::newRow("plus and percent") << "c++ 100%" << "https://duckduckgo.com/?q=c%2B%2B+100%25";
        // "=" and "&" are encoded, so the text cannot add fields to the query.
        QTest::newRow("query-like text") << "a=b&c=d" << "https://duckduckgo.com/?q=a%3Db%26c%3Dd";
        QTest::newRow("prefix with ampersand") << "google:tom & jerry" << "https://www.google.com/search?q=tom+%26+jerry";
        // An e-mail address is not taken as a link, so it is searched.
        QTest::newRow("e-mail address") << "me@example.com" << "https://duckduckgo.com/?q=me%40example.com";
        // Two links in one text are searched, not opened.
        QTest::newRow("two links") << "example.com example.org" << "https://duckduckgo.com/?q=example.com+example.org";
        // Links.
        QTest::newRow("bare host") << "example.com" << "http://example.com";
        QTest::newRow("bare host with path") << "docs.qt.io/qt-6/qurl.html" << "http://docs.qt.io/qt-6/qurl.html";
        QTest::newRow("https stays") << "https://example.com/a?b=c" << "https://example.com/a?b=c";
        QTest::newRow("http stays") << "http://127.0.0.1:8080/page" << "http://127.0.0.1:8080/page";
        // Servers nearby: an IP address, "localhost", a host with a port.
        QTest::newRow("IP address, port and path") << "127.0.0.1:8765/index.html" << "http://127.0.0.1:8765/index.html";
        QTest::newRow("IP address") << "192.168.1.20" << "http://192.168.1.20";
        QTest::newRow("localhost and port") << "localhost:3000" << "http://localhost:3000";
        QTest::newRow("localhost") << "localhost" << "http://localhost";
        QTest::newRow("host and port") << "intranet:8080/wiki" << "http://intranet:8080/wiki";
        QTest::newRow("IPv6 address") << "[::1]:8080/" << "http://[::1]:8080/";
        // Digits after a prefix are not read as a port.
        QTest::newRow("prefix and digits") << "yt:1984" << "https://www.youtube.com/results?search_query=1984";
        // An octet over 255 makes it no IP address, so the text is searched.
        QTest::newRow("no IP address") << "300.1.2.3" << "https://duckduckgo.com/?q=300.1.2.3";
        // Nothing.
        QTest::newRow("three letters") << "abc" << none;
        // A prefix with an empty query opens nothing.
        QTest::newRow("prefix alone") << "yt:" << none;
        QTest::newRow("empty") << "" << none;
        QTest::newRow("space in an address") << "https://a b" << none;
        // A single link among words opens nothing, unlike two links, which are searched.
        QTest::newRow("a link among words") << "see example.com" << none;
        QTest::newRow("a scheme without host") << "https:///path" << none;
    }

    void addresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, address);
        QCOMPARE(addressOf(text), address);
    }

    void links_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("links");
        // countLinks finds links inside words, unlike addressForSearch.
        QTest::newRow("plain words") << "hello there world" << 0;
        QTest::newRow("web address") << "https://example.com/x" << 1;
        QTest::newRow("web address in words") << "read https://example.com/x now" << 1;
        QTest::newRow("bare host") << "example.com" << 1;
        QTest::newRow("country domain") << "bbc.co.uk" << 1;
        QTest::newRow("host and port") << "example.com:8080/a" << 1;
        // Brackets around a link and a final full stop are not part of it.
        QTest::newRow("closing punctuation") << "(example.com)." << 1;
        QTest::newRow("two links") << "example.com and example.org" << 2;
        QTest::newRow("e-mail") << "me@example.com" << 0;
        // Neither mail addresses nor mailto links are counted.
        QTest::newRow("mail link") << "mailto:me@example.com" << 0;
        QTest::newRow("number") << "3.14" << 0;
        // A dot alone does not make a host: "bbc.co.uk" counts, "file.backup" does not.
        QTest::newRow("unknown ending") << "file.backup" << 0;
        QTest::newRow("prefix") << "wiki:cats" << 0;
        // A non-web scheme such as ftp is not counted.
        QTest::newRow("other scheme") << "ftp://example.com" << 0;
        // localhost with a port counts even among words.
        QTest::newRow("localhost in words") << "try localhost:3000 now" << 1;
        QTest::newRow("version number") << "1.2.3" << 0;
    }

    void links()
    {
        QFETCH(QString, text);
        QFETCH(int, links);
        QCOMPARE(countLinks(text), links);
    }

    void theFixedSuggestions()
    {
        // Only the long form of each prefix is suggested, in this order, followed by one host.
        QCOMPARE(additionalTags(),
                 QStringList({"youtube:", "youtube-recent:", "google:", "google-images:", "bing:", "wiki:", "yahoo:",
                              "stack-overflow:", "brelmot.io"}));
        // The maker's host, sent as a search, opens that site.
        QCOMPARE(addressOf(additionalTags().last()), QStringLiteral("http://brelmot.io"));
        // Every prefix is one of the thirteen, and none begins another.
        QCOMPARE(specials().size(), 13);
        // Comparing addresses skips each special against itself; for every other pair no prefix
        // may start another, so at most one matches a text, whatever the order they are tried in.
        for (const Special& a : specials())
            for (const Special& b : specials())
                QVERIFY(&a == &b || !b.prefix.startsWith(a.prefix));
    }

    void keywordsFile_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("keywords");
        // CRLF, CR and LF all end lines; whitespace-only lines are dropped, and a last line with
        // no ending is kept.
        QTest::newRow("lines trimmed, empty ones left out")
            << QByteArray("  yt:news \r\n\r\nwiki:Qt\n\t\nso:moc\rlast") << QStringList({"yt:news", "wiki:Qt", "so:moc", "last"});
        QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9 cr\xC3\xA8me\n") << QStringList({QStringLiteral("café crème")});
        // The explicit length of 10 is needed because the data holds zero bytes, which would
        // otherwise end the literal.
        QTest::newRow("UTF-16 with its mark") << QByteArray("\xFF\xFE" "a\0b\0\n\0c\0", 10) << QStringList({"ab", "c"});
        // Bytes that are not valid UTF-8 are expected to be read as Latin-1.
        QTest::newRow("Latin-1") << QByteArray("caf\xE9") << QStringList({QStringLiteral("café")});
        QTest::newRow("empty") << QByteArray() << QStringList();
    }

    void keywordsFile()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, keywords);
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("keywords.txt")), data);
        QCOMPARE(keywordsInFolder(dir.path()), keywords);
        // initialRecents puts the file's keywords before the fixed suggestions.
        QCOMPARE(initialRecents(dir.path()), keywords + additionalTags());
    }

    void withoutKeywordsOnlyTheFixedSuggestions()
    {
        QTemporaryDir dir;
        QCOMPARE(initialRecents(dir.path()), additionalTags());
        // No folder at all also gives just the fixed suggestions.
        QCOMPARE(initialRecents(std::nullopt), additionalTags());
        // A folder in the file's place cannot be read.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("keywords.txt")));
        QCOMPARE(initialRecents(dir.path()), additionalTags());
    }

    void completions_data()
    {
        QTest::addColumn<QString>("partial");
        QTest::addColumn<QStringList>("found");
        // Case is ignored; a partial text of two characters finds nothing, while three do.
        QTest::newRow("goo") << "goo" << QStringList({"google:", "google-images:"});
        QTest::newRow("upper case") << "GOOG" << QStringList({"google:", "google-images:"});
        QTest::newRow("go: too short") << "go" << QStringList();
        QTest::newRow("a keyword") << "caf" << QStringList({QStringLiteral("Café list")});
        QTest::newRow("nothing") << "zzz" << QStringList();
    }

    void completions()
    {
        QFETCH(QString, partial);
        QFETCH(QStringList, found);
        const QStringList recents = QStringList({QStringLiteral("Café list")}) + additionalTags();
        // Qualified because this slot is also named completions.
        QCOMPARE(websearch::completions(recents, partial), found);
    }

    void rememberingSearches()
    {
        QStringList recents = {"a", "b", "c"};
        // A repeated search moves to the front and is not stored twice.
        rememberSearch(recents, QStringLiteral("b"));
        QCOMPARE(recents, QStringList({"b", "a", "c"}));
        // An empty search is not remembered.
        rememberSearch(recents, QString());
        QCOMPARE(recents.size(), 3);
        // 300 new searches exceed MaximumRecents, so the oldest fall off and the newest, "299",
        // comes first.
        for (int i = 0; i < 300; ++i)
            rememberSearch(recents, QString::number(i));
        QCOMPARE(recents.size(), MaximumRecents);
        QCOMPARE(recents.first(), QStringLiteral("299"));
    }

    void recentsMenuTemplate()
    {
        std::unique_ptr<platform::Menu> menu(makeSearchesMenuTemplate());
        QCOMPARE(menu->title(), QStringLiteral("Recents"));
        QStringList titles;
        QList<int> tags;
        for (platform::MenuItem* item : menu->items()) {
            titles << item->title();
            tags << item->tag();
            // Template items carry no action and no key equivalent.
            QVERIFY(item->action().isEmpty());
            QVERIFY(item->keyEquivalent().isEmpty());
        }
        QCOMPARE(titles, QStringList({"Recents Searches", "Item", "", "Clear", "No Recent Searches"}));
        // Tags 1000 to 1003 mark the header, the item template, Clear and the empty note; the
        // separator has tag 0.
        QCOMPARE(tags, QList<int>({1000, 1001, 0, 1002, 1003}));
        QVERIFY(menu->itemAt(2)->isSeparatorItem());
    }

    void recentsMenu_data()
    {
        QTest::addColumn<QStringList>("recents");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("enabled");
        // With recents: the header, one item per recent, the separator and Clear, with the empty
        // note left out; among non-recent entries only Clear is enabled.
        QTest::newRow("recents") << QStringList({"yt:cats", "a & b"})
                                 << QStringList({"Recents Searches", "yt:cats", "a & b", "", "Clear"})
                                 << QStringList({"Clear"});
        // Without recents only the note shows, and it is disabled.
        QTest::newRow("none") << QStringList() << QStringList({"No Recent Searches"}) << QStringList();
    }

    void recentsMenu()
    {
        QFETCH(QStringList, recents);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, enabled);
        std::unique_ptr<platform::Menu> menuTemplate(makeSearchesMenuTemplate());
        // The template is read, not consumed, so both menus are freed here.
        std::unique_ptr<platform::Menu> menu(makeRecentsMenu(*menuTemplate, recents));
        QStringList shown;
        QStringList enabledTitles;
        for (platform::MenuItem* item : menu->items()) {
            shown << item->title();
            // Recent entries are left out of the enabled list, so it checks only the header, Clear
            // and the note.
            if (item->isEnabled() && !item->isSeparatorItem() && item->tag() != RecentsTag::Item)
                enabledTitles << item->title();
        }
        QCOMPARE(shown, titles);
        QCOMPARE(enabledTitles, enabled);
    }
};

MAVU_TEST_MAIN(TestWebSearch)
#include "tst_websearch.moc"
