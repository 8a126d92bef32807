// Strict links, query items, capitalising, date text and random choices.
#include "platform/text/DateText.h"
#include "platform/core/Random.h"
#include "platform/text/TextCase.h"
#include "platform/text/UrlText.h"
#include "TestMain.h"

#include <QTimeZone>
#include <QtTest>

using namespace platform;

using OptString = std::optional<QString>;
// Registers std::optional<QString> with the meta-type system, so it can be a data column and be
// read back by QFETCH in queryValues.
Q_DECLARE_METATYPE(OptString)

class TestTextAndUrls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs a text with whether the strict parse must accept it. A percent-escaped space
    // passes. A raw space anywhere, a trailing line break, a non-ASCII letter, a pipe, an escape
    // that is not two hex digits and an empty text are all refused.
    void strictUrls_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("web") << "https://example.com/a?b=c#d" << true;
        QTest::newRow("own scheme") << "mavu://webapp/add/x?v=1" << true;
        QTest::newRow("escaped space") << "http://example.com/a%20b" << true;
        QTest::newRow("space in path") << "http://example.com/a b" << false;
        QTest::newRow("space in host") << "http://exa mple.com" << false;
        QTest::newRow("trailing space") << "http://example.com " << false;
        QTest::newRow("line break") << "http://example.com/\n" << false;
        QTest::newRow("non-ASCII") << QStringLiteral("http://example.com/\u00e9") << false;
        QTest::newRow("pipe") << "http://example.com/a|b" << false;
        QTest::newRow("bad escape") << "http://example.com/%zz" << false;
        QTest::newRow("empty") << "" << false;
    }
    void strictUrls()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(parseUrlStrictly(text).has_value(), valid);
    }

    // An absent value and an empty one differ: "v=" gives an empty string, but "v" with no equals
    // sign gives nothing. Only the first item named exactly "v" decides, so "v&v=3" gives nothing
    // even though a later item has a value. The name match is case-sensitive. Escapes are decoded
    // while "+" stays a plus, and everything after the first "=" belongs to the value.
    void queryValues_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<OptString>("value");
        QTest::newRow("no query") << "mavu://webapp/add" << OptString();
        QTest::newRow("empty query") << "mavu://webapp/add?" << OptString();
        QTest::newRow("v absent") << "mavu://webapp/add?w=1" << OptString();
        QTest::newRow("v without value") << "mavu://webapp/add?v" << OptString();
        QTest::newRow("v empty") << "mavu://webapp/add?v=" << OptString(QString());
        QTest::newRow("v repeated") << "mavu://webapp/add?v=2&v=3" << OptString(QStringLiteral("2"));
        QTest::newRow("first v has no value") << "mavu://webapp/add?v&v=3" << OptString();
        QTest::newRow("capital V only") << "mavu://webapp/add?V=1" << OptString();
        QTest::newRow("escaped") << "mavu://x/y?v=a%20b%26c+d" << OptString(QStringLiteral("a b&c+d"));
        QTest::newRow("equals in value") << "mavu://x/y?v=a=b" << OptString(QStringLiteral("a=b"));
    }
    // Every row's URL must itself pass the strict parse before its query is looked at; the value's
    // text is compared only when one is expected.
    void queryValues()
    {
        QFETCH(QString, url);
        QFETCH(OptString, value);
        const auto parsed = parseUrlStrictly(url);
        QVERIFY(parsed);
        const OptString got = queryItemValue(*parsed, QStringLiteral("v"));
        QCOMPARE(got.has_value(), value.has_value());
        if (value) {
            QCOMPARE(*got, *value);
        }
    }

    // "a=1&b&&c=" splits into four items in their order. The empty stretch between the two
    // ampersands becomes an item with an empty name and no value, and "c=" becomes an item with an
    // empty value.
    void queryItemsKeepOrderAndMissingValues()
    {
        const auto items = queryItems(QUrl(QStringLiteral("x://h/p?a=1&b&&c=")));
        QVERIFY(items);
        const QList<QueryItem> expected{ { QStringLiteral("a"), QStringLiteral("1") },
                                         { QStringLiteral("b"), std::nullopt },
                                         { QString(), std::nullopt },
                                         { QStringLiteral("c"), QString() } };
        // The loop checks the names and whether each value is present, not the values' text.
        QCOMPARE(items->size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(items->at(i).name, expected.at(i).name);
            QCOMPARE(items->at(i).value.has_value(), expected.at(i).value.has_value());
        }
        // A URL without "?" has no query at all, while a bare "?" has a query with no items.
        QVERIFY(!queryItems(QUrl(QStringLiteral("x://h/p"))));
        QVERIFY(queryItems(QUrl(QStringLiteral("x://h/p?")))->isEmpty());
    }

    // Only the first grapheme changes and the rest is kept as it is, so "hELLO" becomes "HELLO". A
    // first letter whose capital is two letters grows the text, and a combining accent stays with
    // its letter. A digraph takes its title-case form rather than its capital. A first character
    // without a case, such as a digit or an emoji, leaves the text unchanged.
    void capitalizing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("plain") << "hello world" << "Hello world";
        QTest::newRow("rest unchanged") << "hELLO" << "HELLO";
        QTest::newRow("digit first") << "1abc" << "1abc";
        QTest::newRow("sharp s") << QStringLiteral("\u00dfx") << "Ssx";
        QTest::newRow("combining accent") << QStringLiteral("e\u0301t\u00e9") << QStringLiteral("E\u0301t\u00e9");
        QTest::newRow("title-case digraph") << QStringLiteral("\u01c6ungla") << QStringLiteral("\u01c5ungla");
        QTest::newRow("emoji") << QStringLiteral("\U0001F600a") << QStringLiteral("\U0001F600a");
        QTest::newRow("greek") << QStringLiteral("\u03b1\u03b2") << QStringLiteral("\u0391\u03b2");
    }
    void capitalizing()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(capitalizingFirstGrapheme(text), expected);
    }

    // The fixed moment is 15:04:05 UTC on January 2, 2026. New York, five hours behind in winter,
    // shows 10:04:05, and Paris, one hour ahead, shows 16:04:05. With locale and zone empty the
    // row expects the en_US text in UTC, so the run's environment must yield those.
    void dateText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en_US, UTC") << "en_US" << "UTC" << QStringLiteral("January 2, 2026 at 3:04:05\u202fPM");
        QTest::newRow("en_US, New York") << "en_US" << "America/New_York"
                                         << QStringLiteral("January 2, 2026 at 10:04:05\u202fAM");
        QTest::newRow("fr_FR, Paris") << "fr_FR" << "Europe/Paris" << QStringLiteral("2 janvier 2026 \u00e0 16:04:05");
        QTest::newRow("from the environment") << "" << "" << QStringLiteral("January 2, 2026 at 3:04:05\u202fPM");
    }
    void dateText()
    {
        QFETCH(QString, locale);
        QFETCH(QString, zone);
        QFETCH(QString, expected);
        const QDateTime when(QDate(2026, 1, 2), QTime(15, 4, 5), QTimeZone::utc());
        QCOMPARE(formattedDateString(when, locale, zone), expected);
        // An invalid date gives an empty text for every locale and zone.
        QVERIFY(formattedDateString(QDateTime(), locale, zone).isEmpty());
    }

    // Twenty draws of thirteen letters and digits must all differ. A length of zero or below gives
    // an empty string, and a one-character alphabet can only repeat that character.
    void randomStrings()
    {
        static const QRegularExpression ascii(QStringLiteral("^[A-Za-z0-9]{13}$"));
        QSet<QString> seen;
        for (int i = 0; i < 20; ++i) {
            const QString s = randomString(13);
            QVERIFY2(ascii.match(s).hasMatch(), qPrintable(s));
            seen << s;
        }
        QCOMPARE(seen.size(), 20);
        QVERIFY(randomString(0).isEmpty());
        QVERIFY(randomString(-3).isEmpty());
        QCOMPARE(randomString(5, QStringLiteral("x")), QStringLiteral("xxxxx"));
    }

    void randomIndexStaysInRangeAndReachesEveryIndex()
    {
        // A bound of zero or one leaves zero as the only possible index.
        QCOMPARE(randomIndex(0), 0u);
        QCOMPARE(randomIndex(1), 0u);
        QList<int> counts(3, 0);
        for (int i = 0; i < 3000; ++i) {
            const uint32_t r = randomIndex(3);
            QVERIFY(r < 3);
            ++counts[int(r)];
        }
        for (int c : counts)
            QVERIFY(c > 800); // 1000 expected each; far from this only with a broken draw
        // A bound just above half the range, where plain modulo would favour the low half.
        const uint32_t big = 0x80000001u;
        // Of 2000 draws, about half should land at or above big / 2; the accepted band of 850 to
        // 1150 allows for chance.
        int high = 0;
        for (int i = 0; i < 2000; ++i)
            high += randomIndex(big) >= big / 2 ? 1 : 0;
        QVERIFY(high > 850 && high < 1150);
    }
};

MAVU_TEST_MAIN(TestTextAndUrls)
#include "tst_textandurls.moc"
