/*
 * Tests the emoji shortcode table and its two lookups. emojiUnescaped replaces each :name: in a
 * text with its emoji, and emojiForShortName maps a bare name to its emoji. The data rows pin the
 * replacement rules on sample texts. tableHoldsEveryShortName checks the table's size, name shape,
 * order and uniqueness. everyNameIsFound feeds every entry of emojiShortcodes() back through both
 * lookups.
 */
#include "rendering/EmojiShortcodeTable.h"
#include "rendering/EmojiShortcodes.h"
#include "TestMain.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>
#include <cstring>

class TestEmojiShortcodes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void replaces_data();
    void replaces();
    void tableHoldsEveryShortName();
    void everyNameIsFound();
};

void TestEmojiShortcodes::replaces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString smile = QStringLiteral("\U0001F604");
    QTest::newRow("single code point") << ":smile:" << smile;
    QTest::newRow("in running text") << "I :heart: it" << QStringLiteral("I \u2764 it");
    // Code points below U+2000 are replaced too, and the expected text holds the bare code point
    // with no variation selector after it.
    QTest::newRow("below U+2000") << ":copyright: :registered:" << QStringLiteral("\u00A9 \u00AE");
    QTest::newRow("name with dashes") << ":fleur-de-lis:" << QStringLiteral("\u269C");
    QTest::newRow("name of digits") << ":100:" << QStringLiteral("\U0001F4AF");
    // A keycap is the sign itself followed by U+20E3, two code points in all.
    QTest::newRow("keycap hash") << ":hash:" << QStringLiteral("#\u20E3");
    // Two codes side by side each keep their own pair of colons.
    QTest::newRow("keycap digit") << ":zero::nine:" << QStringLiteral("0\u20E39\u20E3");
    // A flag is a pair of regional indicator symbols.
    QTest::newRow("flag") << ":flag_fr:" << QStringLiteral("\U0001F1EB\U0001F1F7");
    QTest::newRow("flag de") << ":flag_de:" << QStringLiteral("\U0001F1E9\U0001F1EA");
    QTest::newRow("sequence of two") << ":gay_pride_flag:" << QStringLiteral("\U0001F3F3\U0001F308");
    // Four code points in a row with no joiner between them, as the table check requires of every
    // entry.
    QTest::newRow("sequence of four") << ":kiss_mm:" << QStringLiteral("\U0001F468\u2764\U0001F48B\U0001F468");
    QTest::newRow("family") << ":family_mwgb:" << QStringLiteral("\U0001F468\U0001F469\U0001F467\U0001F466");
    QTest::newRow("unknown name") << ":nosuchname:" << ":nosuchname:";
    // Names match only in lower case, so any capital letter leaves the text as typed.
    QTest::newRow("case-sensitive") << ":Smile: :SMILE:" << ":Smile: :SMILE:";
    QTest::newRow("name without colons") << "smile" << "smile";
    // Once :smile: is replaced, its closing colon is used up, so the following "smile:" has no
    // opening colon and stays as text.
    QTest::newRow("shared colon") << ":smile:smile:" << smile + "smile:";
    QTest::newRow("two codes") << ":smile::smile:" << smile + smile;
    // ":no name:" is not a name because of the space, so its second colon is free to open
    // ":smile:".
    QTest::newRow("unknown before known") << "a:no name:smile:" << "a:no name" + smile;
    QTest::newRow("space inside") << ":smi le:" << ":smi le:";
    QTest::newRow("empty name") << "::" << "::";
    // A run of allowed characters that is too long is left as typed.
    QTest::newRow("name too long") << ":aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa:" << ":aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa:";
    QTest::newRow("no colons") << "plain text" << "plain text";
    QTest::newRow("empty") << "" << "";
    // Backticks do not protect a code: the replacement works on raw text, with no notion of
    // Markdown code spans.
    QTest::newRow("code span") << "`:tada:`" << QStringLiteral("`\U0001F389`");
}

void TestEmojiShortcodes::replaces()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(rendering::emojiUnescaped(text), expected);
}

void TestEmojiShortcodes::tableHoldsEveryShortName()
{
    const auto table = rendering::emojiShortcodes();
    // Pins the entry count, so adding or removing a shortcode means changing this number.
    QCOMPARE(table.size(), std::size_t(1373));

    // Every stored name must be one to 31 lower-case ASCII letters, digits, underscores or dashes.
    const QRegularExpression namePattern(QStringLiteral("^[a-z0-9_-]{1,31}$"));
    QSet<QString> emoji;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const QString name = QString::fromLatin1(table[i].name);
        QVERIFY2(namePattern.match(name).hasMatch(), qPrintable(name));
        // Strictly ascending: unique names, and binary search finds them.
        if (i > 0)
            QVERIFY2(std::strcmp(table[i - 1].name, table[i].name) < 0, qPrintable(name));

        const QString e = QString::fromUtf16(table[i].emoji);
        const auto codePoints = e.toUcs4();
        // Each emoji holds one to four code points, and none of them is U+FE0F or U+200D.
        QVERIFY2(codePoints.size() >= 1 && codePoints.size() <= 4, qPrintable(name));
        QVERIFY2(!codePoints.contains(0xFE0F) && !codePoints.contains(0x200D), qPrintable(name));
        emoji.insert(e);
    }
    // The set reaches the table's size only when no two names share the same emoji.
    QCOMPARE(emoji.size(), qsizetype(table.size()));
}

void TestEmojiShortcodes::everyNameIsFound()
{
    for (const EmojiShortcode& entry : rendering::emojiShortcodes()) {
        const QString name = QString::fromLatin1(entry.name);
        const QString emoji = QString::fromUtf16(entry.emoji);
        // Each name must round-trip through both the bare lookup and the colon-wrapped
        // replacement.
        QCOMPARE(rendering::emojiForShortName(name), QStringView(emoji));
        QCOMPARE(rendering::emojiUnescaped(u':' + name + u':'), emoji);
    }
    // Unknown and empty names give an empty view rather than failing.
    QVERIFY(rendering::emojiForShortName(u"nosuchname").isEmpty());
    QVERIFY(rendering::emojiForShortName(u"").isEmpty());
}

MAVU_TEST_MAIN(TestEmojiShortcodes)
#include "tst_emojishortcodes.moc"
