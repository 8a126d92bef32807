// Raw-value conversions of the shared enumerations, palettes, grid sizes, key equivalents, undo
// action name lists and web addresses.
#include "kit/Constants.h"
#include "platform/graphics/Color.h"
#include "TestMain.h"

#include <QtTest>

#include <QSize>
#include <QUrl>

using platform::Color;

class TestConstants : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Six rows per enumeration: the first and last raw values, one past the last, -1, the most
    // negative qint64, and 2^32. The low 32 bits of 2^32 are zero, so a conversion that narrowed
    // to int first would wrongly accept it as case 0.
    void rawValueConversions_data()
    {
        QTest::addColumn<QString>("enumeration");
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<bool>("isCase");
        // The last valid raw value of each enumeration.
        const QList<std::pair<QString, int>> ranges{ { "PreferencesOptions", 5 }, { "SearchMode", 13 },
                                                     { "PasteboardContentType", 2 } };
        for (const auto& [name, last] : ranges) {
            QTest::addRow("%s first", qPrintable(name)) << name << qint64(0) << true;
            QTest::addRow("%s last", qPrintable(name)) << name << qint64(last) << true;
            QTest::addRow("%s one past the last", qPrintable(name)) << name << qint64(last + 1) << false;
            QTest::addRow("%s -1", qPrintable(name)) << name << qint64(-1) << false;
            QTest::addRow("%s most negative", qPrintable(name)) << name << std::numeric_limits<qint64>::min() << false;
            QTest::addRow("%s beyond int", qPrintable(name)) << name << (qint64(1) << 32) << false;
        }
    }

    // Each FromRawValue answers an optional. back is set only when the raw value is accepted, and
    // then rawValue must give the same number back.
    void rawValueConversions()
    {
        QFETCH(QString, enumeration);
        QFETCH(qint64, raw);
        QFETCH(bool, isCase);
        std::optional<int> back;
        if (enumeration == "PreferencesOptions") {
            if (auto v = PreferencesOptionsFromRawValue(raw))
                back = rawValue(*v);
        } else if (enumeration == "SearchMode") {
            if (auto v = SearchModeFromRawValue(raw))
                back = rawValue(*v);
        } else if (auto v = PasteboardContentTypeFromRawValue(raw)) {
            back = rawValue(*v);
        }
        QCOMPARE(back.has_value(), isCase);
        if (isCase)
            QCOMPARE(qint64(*back), raw);
    }

    // Pins single cases to their raw values. Raw 12 is all while none is 13, so the "all" case is
    // not the highest value.
    void casesKeepTheirRawValues()
    {
        QCOMPARE(rawValue(PreferencesOptions::themeUpdated), 0);
        QCOMPARE(rawValue(PreferencesOptions::scrollingDock), 4);
        QCOMPARE(rawValue(PreferencesOptions::showStatusBarMenu), 5);
        QCOMPARE(rawValue(SearchMode::onlyTags), 0);
        QCOMPARE(rawValue(SearchMode::fileNotFound), 6);
        QCOMPARE(rawValue(SearchMode::macAppStore), 9);
        QCOMPARE(rawValue(SearchMode::none), 13);
        QCOMPARE(rawValue(PasteboardContentType::executables), 1);
        QCOMPARE(SearchModeFromRawValue(12), std::optional<SearchMode>(SearchMode::all));
    }

    // Seven names with one colour at each index, every colour opaque.
    void themes()
    {
        QCOMPARE(ThemeNames(), QStringList({ "White", "Beige", "Grey Blue", "Dark Bluish", "Blue", "Gray", "Black" }));
        QCOMPARE(ThemeColors().size(), ThemeNames().size());
        QCOMPARE(ThemeColors().at(0), Color::rgb(0.96, 0.96, 0.97));
        QCOMPARE(ThemeColors().at(3), Color::rgb(0.09, 0.098, 0.167));
        QCOMPARE(ThemeColors().at(4), Color::rgb(0.177, 0.208, 0.269));
        QCOMPARE(ThemeColors().at(6), Color::rgb(0.06, 0.036, 0.094));
        for (const Color& c : ThemeColors())
            QCOMPARE(c.alpha, 1.0);
    }

    void tagColors()
    {
        // The first tag colour is a translucent white and the rest are named colours. QList
        // equality makes the order part of the check.
        const QList<Color> expected{ Color::white(0.2, 0.5), Color::redColor(),  Color::orangeColor(),
                                     Color::yellowColor(),   Color::greenColor(), Color::blueColor(),
                                     Color::purpleColor(),   Color::darkGrayColor() };
        QCOMPARE(TagColors(), expected);
    }

    void gridItemSizes()
    {
        // Two parallel lists of four: one item size and one font size per grid step.
        QCOMPARE(AppIconSizes(), QList<QSize>({ QSize(90, 110), QSize(110, 140), QSize(130, 162), QSize(150, 170) }));
        QCOMPARE(AppIconFontSizes(), QList<double>({ 10, 10, 11, 11 }));
    }

    // Ten digits in keyboard order (1 to 9, then 0), then 17 letters. The running-apps key
    // equivalent must not collide with any of them.
    void categoryKeyEquivalents()
    {
        const QStringList keys = CategoryKeyEquivalents();
        QCOMPARE(keys.mid(0, 10), QStringList({ "1", "2", "3", "4", "5", "6", "7", "8", "9", "0" }));
        QCOMPARE(keys.mid(10), QStringList({ "b", "c", "e", "f", "g", "h", "i", "j", "m", "n", "o", "q", "s", "u",
                                             "v", "y", "z" }));
        QVERIFY(!keys.contains(RunningAppsKeyEquivalent()));
    }

    void undoActionNameLists()
    {
        const QStringList category = CategoryUndoActionNames();
        // Index 4 holds the empty name.
        QCOMPARE(category.mid(0, 5), QStringList({ "CategoryAdded", "CategoryDeleted", "CategoryRenamed", "CategoryIcon", "" }));
        // An unnamed undo step counts as a category change; so does undoing a type change.
        QVERIFY(category.contains(QString()));
        QVERIFY(category.contains(QStringLiteral("CategoryTypeChanged")));
        QVERIFY(!category.contains(QStringLiteral("AppRenamed")));

        QCOMPARE(AppUndoActionNames(), QStringList({ "AppRenamed", "TagAdded", "TagRenamed", "TagDeleted",
                                                     "TagsDeleted", "AppRating", "ModifyIcon" }));
        // The app list has no empty name, so an unnamed undo step falls only under categories.
        QVERIFY(!AppUndoActionNames().contains(QString()));
    }

    void textConstants()
    {
        QCOMPARE(PreferencesUpdatedNotification(), QStringLiteral("PreferencesUpdated"));
        QCOMPARE(PreferencesOptionKey(), QStringLiteral("option"));
        QCOMPARE(HotkeyCalledNotification(), QStringLiteral("HotkeyCalled"));
        QCOMPARE(FloatOnTopValueChangedNotification(), QStringLiteral("FloatOnTopValueChanged"));
        QCOMPARE(TitleBarVisibilityValueChangedNotification(), QStringLiteral("TitleBarVisibilityValueChanged"));
        QCOMPARE(BrowserVideoAutoHideTitleBarKey(), QStringLiteral("BrowserVideoAutoHideTitleBar"));
        QCOMPARE(RunningAppsTitle(), QStringLiteral("Running Applications"));
        // Equal addresses on two calls show the function hands back a reference to a single
        // object.
        QCOMPARE(&RunningAppsTitle(), &RunningAppsTitle()); // one instance, made once
    }

    // Every address must be valid https.
    void webAddresses()
    {
        for (const QUrl* url : { &MakerWebAppsSiteURL(), &ProductSocialPageURL(), &MakerSocialPageURL(),
                                 &ProductPageURL(), &IconServiceBaseURL() }) {
            QVERIFY2(url->isValid(), qPrintable(url->toString()));
            QCOMPARE(url->scheme(), QStringLiteral("https"));
        }
        // The base ends with '/', so QUrl::resolved appends the relative path instead of replacing
        // the last path segment.
        QVERIFY(IconServiceBaseURL().path().endsWith(u'/'));
        const QUrl icon = IconServiceBaseURL().resolved(QUrl(QStringLiteral("w/netflix.png")));
        QVERIFY(icon.toString().startsWith(IconServiceBaseURL().toString()));
    }
};

MAVU_TEST_MAIN(TestConstants)
#include "tst_constants.moc"
