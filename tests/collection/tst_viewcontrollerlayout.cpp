// A collection window's icon sizes from the stored steps, the zoom actions and the theme.
#include "TestSupport.h"
#include "collection/CategoryLabelTextField.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "inspectors/EditorViewController.h"
#include "kit/ColorExtensions.h"
#include "kit/Constants.h"
#include "kit/ReadableColors.h"
#include "kit/StyledView.h"
#include "kit/Utility.h"
#include "platform/window/Animator.h"
#include <QLabel>
#include "platform/core/UserDefaults.h"
#include "TestMain.h"

#include <QtTest>

namespace {

using testsupport::defaults;

} // namespace

// Fixture for a collection window's controller and its grid. The controller gets a raw pointer to
// the grid, so each test builds both again and links them before it runs.
class TestViewControllerLayout : public QObject {
    Q_OBJECT

    std::unique_ptr<ViewController> vc;
    // Held apart from the controller, which only gets the raw pointer handed over in init.
    std::unique_ptr<AppCollectionView> grid;

private Q_SLOTS:
    void init()
    {
        // Removes every key the tests read or write, so a step or theme stored by one row cannot
        // reach the next row.
        for (const char* key : {"AppIconsSize", "AppIconsSizeDocked", "ShowNames", "ScrollingDock", "AppTheme"})
            defaults().remove(QString::fromLatin1(key));
        vc = std::make_unique<ViewController>();
        grid = std::make_unique<AppCollectionView>();
        vc->setAppCollectionView(grid.get());
    }
    void cleanup()
    {
        // The controller goes before the grid it points to, so it never holds a pointer to a grid
        // that has already been destroyed.
        vc.reset();
        grid.reset();
    }

    // Without a stored step the controller falls back to step 2, which gives 130 x 162 items and
    // 11 pt names even when ShowNames is false.
    void missingStepUsesTheMiddleSizeWhateverShowNamesSays()
    {
        defaults().set(QStringLiteral("ShowNames"), false);
        // Step 0 is put on the grid first, so the check at the end shows that the size comes from
        // the defaults and that the grid's own step is left as it was.
        grid->setAppIconSize(0);
        vc->setIconsSizeWithRefreshDock(false);
        QCOMPARE(vc->userIconSize(), 2);
        QCOMPARE(grid->collectionViewLayout().itemSize(), QSizeF(130, 162));
        QCOMPARE(grid->appIconFontSize(), 11.0);
        QCOMPARE(grid->appIconSize(), 0); // the grid's own step is left alone
    }

    // Each row gives the mode, the stored start step, the action and the step expected afterwards.
    // Zooming stops at 0 and 3, e.g. "in" from 3 stays 3, and actual size means 2 undocked but 0
    // docked.
    void zoom_data()
    {
        QTest::addColumn<bool>("dock");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("written");
        QTest::newRow("in") << false << 1 << "in" << 2;
        QTest::newRow("in at the largest") << false << 3 << "in" << 3;
        QTest::newRow("out") << false << 2 << "out" << 1;
        QTest::newRow("out at the smallest") << false << 0 << "out" << 0;
        QTest::newRow("actual size") << false << 0 << "actual" << 2;
        QTest::newRow("actual size docked") << true << 3 << "actual" << 0;
        QTest::newRow("in docked") << true << 1 << "in" << 2;
    }
    void zoom()
    {
        QFETCH(bool, dock);
        QFETCH(int, start);
        QFETCH(QString, action);
        QFETCH(int, written);
        defaults().set(QStringLiteral("ScrollingDock"), dock);
        // The zoom must write only the key of the current mode; the other key is checked to stay
        // absent.
        const QString key = dock ? QStringLiteral("AppIconsSizeDocked") : QStringLiteral("AppIconsSize");
        const QString other = dock ? QStringLiteral("AppIconsSize") : QStringLiteral("AppIconsSizeDocked");
        // Written as qint64 to match integerForKey, which the comparison below reads back.
        defaults().set(key, qint64(start));
        vc->setIconsSizeWithRefreshDock(false);
        // Animations must be on before the zoom, otherwise the dock-mode check below could not
        // show them being turned off.
        QVERIFY(grid->canAnimate());
        if (action == QLatin1String("in"))
            vc->zoomIn();
        else if (action == QLatin1String("out"))
            vc->zoomOut();
        else
            vc->zoomImageToActualSize();
        // With -1 as the fallback, a missing key fails the comparison instead of reading as step
        // 0.
        QCOMPARE(defaults().integerForKey(key, -1), qint64(written));
        QVERIFY(!defaults().contains(other));
        QCOMPARE(vc->userIconSize(), written);
        QCOMPARE(grid->appIconSize(), written);
        // In dock mode the zoom lays the dock out again, which turns item animations off for
        // the switch.
        QCOMPARE(grid->canAnimate(), !dock);
        // The layout scrolls horizontally exactly when the dock mode is on.
        QCOMPARE(grid->collectionViewLayout().scrollDirection() == platform::CollectionViewFlowLayout::ScrollDirection::Horizontal,
                 dock);
    }

    // Theme indexes 0 and 1 are light and 2 and 6 are dark.
    void themeFlipsDarkAndReachesTheEditor_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<bool>("dark");
        QTest::newRow("light 0") << 0 << false;
        QTest::newRow("light 1") << 1 << false;
        QTest::newRow("dark 2") << 2 << true;
        QTest::newRow("dark 6") << 6 << true;
    }
    void themeFlipsDarkAndReachesTheEditor()
    {
        QFETCH(int, theme);
        QFETCH(bool, dark);
        defaults().set(QStringLiteral("AppTheme"), qint64(theme));
        EditorViewController editor;
        vc->setEditorController(&editor);
        // One call must set the shared dark flag and also pass the same flag on to the editor it
        // was given.
        vc->appThemeUpdated();
        QCOMPARE(Utility::shared().isDarkTheme(), dark);
        QCOMPARE(editor.darkTheme(), std::optional<bool>(dark));

        // With its views: labels and bars follow the theme together.
        ViewController shown;
        // Calling view() builds the views, so the title, category label, button and bottom bar
        // exist and can take the theme.
        shown.view();
        shown.appThemeUpdated();
        // The theme number is used as an index into the theme colours to get the background the
        // views are checked against.
        const platform::Color colour = ThemeColors().at(theme);
        QCOMPARE(platform::alphaValue(shown.windowTitle()), dark ? 0.6 : 0.9);
        QCOMPARE(platform::alphaValue(shown.categoryLabel()), dark ? 0.6 : 0.9);
        // The preferences button, a picture without text, is as faint as the theme has it, or
        // more opaque where it would not show (3:1) on the theme's background.
        const double buttonAlpha = platform::alphaValue(shown.prefsButton());
        // The 1e-9 slack lets a floor of exactly 0.25 or 0.5 pass despite floating-point error.
        QVERIFY(buttonAlpha >= (dark ? 0.25 : 0.5) - 1e-9);
        // The text colour at the button's alpha is blended over the background, and the result
        // must still reach 3:1 against that background.
        QVERIFY(kit::contrastRatio(kit::composited(Utility::shared().themeTextColor(), buttonAlpha, colour), colour) >= 3.0);
        // Translucent by their own painting: an opacity effect would paint them offscreen and
        // lay out every menu of the window on its first paint.
        for (QWidget* widget : {static_cast<QWidget*>(shown.windowTitle()), static_cast<QWidget*>(shown.categoryLabel()),
                                static_cast<QWidget*>(shown.prefsButton())})
            QVERIFY(!widget->graphicsEffect());
        // A dark theme lightens the bar by 0.08 and its top border by 0.3; a light theme darkens
        // the bar by 0.05 and lightens the border by 0.1.
        QCOMPARE(shown.bottomBar()->backgroundColor(),
                 std::optional<platform::Color>(dark ? kit::lighterBy(colour, 0.08) : kit::darkerBy(colour, 0.05)));
        QCOMPARE(shown.bottomBar()->borderTopColor(),
                 std::optional<platform::Color>(dark ? kit::lighterBy(colour, 0.3) : kit::lighterBy(colour, 0.1)));
    }
};

// Expands to the program's entry point, which runs this fixture's slots.
MAVU_TEST_MAIN(TestViewControllerLayout)
#include "tst_viewcontrollerlayout.moc"
