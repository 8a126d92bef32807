// Query values of links, random texts, capitalised first letters and the date text.
#include "kit/TextExtensions.h"
#include "TestMain.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QtTest>

// Each row pairs a link with the value expected for the query item named v. The rows fix the
// rules: a name with no equals sign has no value, and an equals sign with nothing after it gives
// an empty string. Percent escapes are decoded. Only the first of a repeated name is read, so
// v&v=3 gives none rather than 3. Names match with case.
class TestTextExtensions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void queryValue_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("value"); // "-" for none
        QTest::newRow("v absent") << "mavu://webapp/add?w=1" << "-";
        QTest::newRow("no query") << "mavu://webapp/add" << "-";
        QTest::newRow("v alone") << "mavu://webapp/add?v" << "-";
        QTest::newRow("v empty") << "mavu://webapp/add?v=" << "";
        QTest::newRow("v") << "mavu://webapp/add?a=1&v=x%20y" << "x y";
        QTest::newRow("repeated: the first") << "mavu://webapp/add?v=2&v=3" << "2";
        QTest::newRow("first has no value") << "mavu://webapp/add?v&v=3" << "-";
        QTest::newRow("capital V is another name") << "mavu://webapp/add?V=2" << "-";
    }
    void queryValue()
    {
        QFETCH(QString, link);
        QFETCH(QString, value);
        // value_or folds an absent result into "-" so one string column can check present and
        // absent values alike.
        QCOMPARE(kit::queryItemValue(QUrl(link), QStringLiteral("v")).value_or(QStringLiteral("-")), value);
    }

    void randomStrings()
    {
        const QRegularExpression alnum(QStringLiteral("^[A-Za-z0-9]{13}$"));
        const QString a = kit::randomString(13);
        QVERIFY2(alnum.match(a).hasMatch(), qPrintable(a));
        // The test fails only if two further draws both equal the first, so one chance repeat of
        // 13 characters does not break it.
        QVERIFY(kit::randomString(13) != a || kit::randomString(13) != a);
        // Zero and negative lengths both give an empty string rather than an error.
        QCOMPARE(kit::randomString(0), QString());
        QCOMPARE(kit::randomString(-4), QString());
        // Over many draws every one of the 62 characters turns up.
        QSet<QChar> seen;
        for (const QChar c : kit::randomString(5000))
            seen.insert(c);
        // 62 is 26 lower-case letters, 26 capitals and 10 digits, the same set the pattern above
        // allows. With 5000 draws, a smaller count means some of that set was never picked.
        QCOMPARE(seen.size(), 62);
    }

    // Rows show that only the first letter changes, and that it uses full Unicode case mapping.
    // The sharp s becomes two letters, so the result can be longer than the input. A combining
    // accent stays after the capitalised base letter. Digits and letters already in capitals are
    // left as they are.
    void capitalising_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("digit first") << "1abc" << "1abc";
        QTest::newRow("word") << "hello world" << "Hello world";
        QTest::newRow("sharp s grows") << QString::fromUtf8("ßx") << "Ssx";
        QTest::newRow("combining accent") << QString::fromUtf8("e\u0301cole") << QString::fromUtf8("E\u0301cole");
        QTest::newRow("already upper") << "Mavu" << "Mavu";
    }
    void capitalising()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(kit::capitalizingFirstLetter(text), expected);
    }

    void dateText()
    {
        // en_US and UTC come from the test environment.
        const QDateTime date(QDate(2026, 1, 2), QTime(15, 4, 5), QTimeZone::utc());
        QString text = kit::formattedDateString(date);
        // Some locale data puts a narrow no-break space (U+202F) before PM. Turning it into a
        // plain space lets the comparison hold with either form.
        text.replace(QChar(0x202F), QLatin1Char(' '));
        QCOMPARE(text, QStringLiteral("January 2, 2026 at 3:04:05 PM"));
    }
};

MAVU_TEST_MAIN(TestTextExtensions)
#include "tst_textextensions.moc"
