// The user agents a browser can present: their titles and texts by raw value, the order of
// their menu, and what a stored choice resolves to (custom texts included).
#include "TestMain.h"
#include "browser/MavuUserAgent.h"

#include <QtTest>

using browser::UserAgentChoice;

// Checks the user agent table through its free functions, with version 2.4 passed wherever an
// agent's text is built.
class TestUserAgentTable : public QObject {
    Q_OBJECT

    static std::optional<UserAgentChoice> resolve(qint64 raw, const QHash<QString, QString>& defaults = {})
    {
        // Resolves with version 2.4 and a lookup that answers from the given hash: an absent key
        // yields nullopt, which the resolver keeps apart from a stored empty string.
        return browser::resolveUserAgent(raw, QStringLiteral("2.4"), [&](const QString& key) {
            return defaults.contains(key) ? std::optional<QString>(defaults.value(key)) : std::nullopt;
        });
    }

private Q_SLOTS:
    // Raw values run 0 to 11 in table order; an empty expected text means the agent has no fixed
    // text.
    void agentsByRawValue_data()
    {
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // The original agent's text is its title, a slash and the version passed in, here 2.4.
        QTest::newRow("original") << 0 << "Mavu" << "Mavu/2.4";
        QTest::newRow("mobile") << 1 << "Mobile"
                                << "Mozilla/5.0 (iPhone; CPU iPhone OS 11_3 like Mac OS X) AppleWebKit/605.1.15 (KHTML, "
                                   "like Gecko) Version/11.0 Mobile/15E148 Safari/604.1";
        QTest::newRow("tablet") << 2 << "Tablet"
                                << "Mozilla/5.0 (iPad; CPU iPhone OS 11_3 like Mac OS X) AppleWebKit/605.1.15 (KHTML, "
                                   "like Gecko) Version/11.0 Mobile/15E148 Safari/604.1";
        QTest::newRow("firefox_mac") << 3 << "Firefox Mac"
                                     << "Mozilla/5.0 (Macintosh; Intel Mac OS X 10.13; rv:59.0) Gecko/20100101 Firefox/59.0";
        QTest::newRow("firefox_ubuntu") << 4 << "Firefox Ubuntu"
                                        << "Mozilla/5.0 (X11; Ubuntu; Linux x86_64; rv:59.0) Gecko/20100101 Firefox/59.0";
        QTest::newRow("firefox_win") << 5 << "Firefox Windows"
                                     << "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:59.0) Gecko/20100101 Firefox/59.0";
        QTest::newRow("chrome_mac") << 6 << "Chrome Mac"
                                    << "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_13_0) AppleWebKit/537.36 (KHTML, like "
                                       "Gecko) Chrome/66.0.3359.139 Safari/537.36";
        QTest::newRow("chrome_ubuntu") << 7 << "Chrome Ubuntu"
                                       << "Mozilla/5.0 (X11; Ubuntu; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
                                          "Chrome/66.0.3359.139 Safari/537.36";
        QTest::newRow("chrome_win") << 8 << "Chrome Windows"
                                    << "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                                       "Chrome/66.0.3359.139 Safari/537.36";
        QTest::newRow("computer") << 9 << "Computer"
                                  << "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_14) AppleWebKit/605.1.15 (KHTML, like "
                                     "Gecko) Version/12.0 Safari/605.1.15";
        // The two custom agents have titles only; their texts come from the stored defaults looked
        // up in resolveUserAgent.
        QTest::newRow("custom_computer") << 10 << "Custom Computer" << QString();
        QTest::newRow("custom_mobile") << 11 << "Custom Mobile" << QString();
    }

    // Checks that raw value to enum and back is lossless, that the title is found by raw value,
    // and that a text exists exactly when the row expects one.
    void agentsByRawValue()
    {
        QFETCH(int, raw);
        QFETCH(QString, title);
        QFETCH(QString, text);
        const std::optional<MavuUserAgent> agent = browser::userAgentFromRawValue(raw);
        QVERIFY(agent);
        QCOMPARE(int(*agent), raw);
        QCOMPARE(browser::userAgentTitle(raw), title);
        const std::optional<QString> string = browser::userAgentString(*agent, QStringLiteral("2.4"));
        QCOMPARE(string.has_value(), !text.isEmpty());
        if (string)
            QCOMPARE(*string, text);
    }

    // Just below the table, one past its last value, and far outside.
    void rawValuesOutsideTheTable_data()
    {
        QTest::addColumn<qint64>("raw");
        QTest::newRow("-1") << qint64(-1);
        QTest::newRow("12") << qint64(12);
        QTest::newRow("large") << qint64(40000);
    }

    // An unknown raw value yields no enum, falls back to the original agent's title, and resolves
    // to nothing.
    void rawValuesOutsideTheTable()
    {
        QFETCH(qint64, raw);
        QVERIFY(!browser::userAgentFromRawValue(raw));
        QCOMPARE(browser::userAgentTitle(raw), QStringLiteral("Mavu"));
        // Nothing is applied: the web view and its label keep what they had.
        QVERIFY(!resolve(raw));
    }

    // Menu order differs from raw order: Computer (9) follows the original agent, and the two
    // custom agents come last. Separators are asked for by menu position, not by raw value, and
    // none follows the last entry.
    void menuOrderWithItsSeparators()
    {
        QStringList menu;
        const QList<MavuUserAgent>& order = browser::userAgentMenuOrder();
        for (int position = 0; position < order.size(); ++position) {
            menu << browser::userAgentTitle(int(order.at(position)));
            if (browser::separatorFollowsUserAgentMenuPosition(position))
                menu << QStringLiteral("-");
        }
        // Four separators split the menu into five groups.
        QCOMPARE(menu.join(QLatin1Char('|')),
                 QStringLiteral("Mavu|-|Computer|Mobile|Tablet|-|Firefox Mac|Firefox Ubuntu|Firefox Windows|-|"
                                "Chrome Mac|Chrome Ubuntu|Chrome Windows|-|Custom Computer|Custom Mobile"));
    }

    void fixedAgentsAndTheEnginesOwn()
    {
        // The program's own agent is the engine's: nothing replaces it.
        const std::optional<UserAgentChoice> original = resolve(0);
        QVERIFY(original);
        QVERIFY(!original->customAgent);
        QCOMPARE(original->title, QStringLiteral("Mavu"));
        // The original agent never reports a missing custom text.
        QVERIFY(!original->customTextMissing);

        // A fixed agent's text is built with 2.4 here and with an empty version on the next line,
        // yet both match, so fixed texts do not use the version.
        const std::optional<UserAgentChoice> firefox = resolve(4);
        QCOMPARE(firefox->customAgent, browser::userAgentString(MavuUserAgent::firefox_ubuntu, QString()));
        QCOMPARE(firefox->title, QStringLiteral("Firefox Ubuntu"));
    }

    // Only an absent key marks the text missing; a stored text that is empty, or empty once
    // cleaned, applies nothing but is not missing.
    void customAgents_data()
    {
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");   // invalid: the default is missing
        QTest::addColumn<QVariant>("applied");  // invalid: the engine's own agent
        QTest::addColumn<bool>("missing");
        QTest::newRow("computer text") << 10 << "BrowserCustomAgentComputer" << QVariant("MyBrowser/1.0 (Desk)")
                                       << QVariant("MyBrowser/1.0 (Desk)") << false;
        QTest::newRow("mobile text") << 11 << "BrowserCustomAgentMobile" << QVariant("Phone/3 (Pocket)")
                                     << QVariant("Phone/3 (Pocket)") << false;
        // Carriage return, line feed, tab and DEL are removed wherever they stand while ordinary
        // spaces stay, so the two printable parts join with nothing between them.
        QTest::newRow("control characters go") << 11 << "BrowserCustomAgentMobile"
                                               << QVariant("Evil/1\r\nX-Injected: yes\t\x7f")
                                               << QVariant("Evil/1X-Injected: yes") << false;
        QTest::newRow("empty is the engine's own") << 10 << "BrowserCustomAgentComputer" << QVariant("")
                                                   << QVariant() << false;
        // Cleaning can leave nothing, which is treated like a stored empty text.
        QTest::newRow("only control characters") << 10 << "BrowserCustomAgentComputer" << QVariant("\r\n")
                                                 << QVariant() << false;
        QTest::newRow("missing computer") << 10 << "BrowserCustomAgentComputer" << QVariant() << QVariant() << true;
        QTest::newRow("missing mobile") << 11 << "BrowserCustomAgentMobile" << QVariant() << QVariant() << true;
        // The other custom agent's text is not this one's.
        QTest::newRow("other key only") << 11 << "BrowserCustomAgentComputer" << QVariant("Desk/1") << QVariant()
                                        << true;
    }

    // The key is inserted only for valid stored values, so absent rows leave the hash empty; the
    // title is the table's title even when the text is missing.
    void customAgents()
    {
        QFETCH(int, raw);
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, applied);
        QFETCH(bool, missing);
        QHash<QString, QString> defaults;
        if (stored.isValid())
            defaults.insert(key, stored.toString());
        const std::optional<UserAgentChoice> choice = resolve(raw, defaults);
        QVERIFY(choice);
        QCOMPARE(choice->title, browser::userAgentTitle(raw));
        QCOMPARE(choice->customTextMissing, missing);
        QCOMPARE(choice->customAgent.has_value(), applied.isValid());
        if (applied.isValid())
            QCOMPARE(*choice->customAgent, applied.toString());
    }
};

MAVU_TEST_MAIN(TestUserAgentTable)
#include "tst_useragenttable.moc"
