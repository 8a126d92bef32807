// The switch of a collection window between normal mode and the dock strip: the height kept for
// normal mode, the width it widens to, the refusals that put "ScrollingDock" back, the side bar's
// extra height, docked edges that hold, the spread items of an animated switch and the item
// animations that stay off during a search.
#include "TestSupport.h"
#include "collection/CategoryLabelTextField.h"
#include "collection/SearchTextField.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "kit/StyledView.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "platform/window/Animator.h"
#include "platform/collectionview/CollectionViewDataSource.h"
#include "platform/collectionview/CollectionViewItem.h"
#include "platform/document/Document.h"
#include "platform/core/NotificationCenter.h"
#include "platform/window/Screen.h"
#include "platform/core/UserDefaults.h"
#include "shell/AppDelegate.h"
#include "TestMain.h"

#include <algorithm>
#include <QLabel>
#include <QLayout>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QtTest>

using platform::Rect;
using platform::Size;

namespace QTest {
// QCOMPARE failures print Rect and Size through these specializations. The string is made with
// qstrdup because QTest releases the returned buffer with delete[].
template<> char* toString(const platform::Rect& r)
{
    return qstrdup(QStringLiteral("Rect(%1, %2, %3, %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toUtf8());
}
template<> char* toString(const platform::Size& s)
{
    return qstrdup(QStringLiteral("Size(%1, %2)").arg(s.width).arg(s.height).toUtf8());
}
} // namespace QTest

namespace {

using testsupport::defaults;

// Only writes the default and posts nothing. Each test then calls scrollingDockWithAdd itself to
// make the window take the stored mode.
void setDockMode(bool on) { defaults().set(QStringLiteral("ScrollingDock"), on); }
// Read back after a switch to see whether a refusal put "ScrollingDock" back.
bool dockMode() { return defaults().boolForKey(QStringLiteral("ScrollingDock")); }

const QString normalHeightKey = QStringLiteral("CollectionNormalModeHeight");

// Dock height at the dock-mode step 0 (items 90 x 110): item height + 50.
constexpr double stripHeight = 160;

// A grid's data source of `count` plain items.
struct PlainItems : platform::CollectionViewDataSource {
    // Changed between calls, as in the deletion test, where it drops from 3 to 2 before
    // deleteItems so the source agrees with the grid.
    int count = 0;
    int numberOfItems(platform::CollectionView*) override { return count; }
    platform::CollectionViewItem* itemForIndex(platform::CollectionView* view, int index) override
    {
        return view->makeItem(QStringLiteral("plain"), index);
    }
};

} // namespace

// init builds a fresh Document, ViewController and MainWindow for every test. Most tests never
// show the window, so layOut forces the layout whenever geometry is measured.
class TestDockSwitch : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::VirtualClock> clock;
    std::unique_ptr<Document> document;
    std::unique_ptr<MainWindow> window;
    // cleanup releases the controller first, then the window and the document.
    std::unique_ptr<ViewController> vc;

    // Window frames here put y on the lower edge: a frame at maxY - h with height h reaches up to
    // maxY.
    Rect visible() const { return window->screen()->visibleFrame(); }

    // Lays the hidden window out for its frame now (a shown one does so by itself).
    void layOut()
    {
        // Invalidating and then activating both layouts makes them recompute for the current frame
        // even though the window is hidden.
        for (QLayout* layout : {window->layout(), vc->view()->layout()}) {
            layout->invalidate();
            layout->activate();
        }
    }

    // The window stacks its bars (title bar, menu bar, labels) above the grid and has a border
    // below: a strip whose grid and bottom bar get `dockHeight` is that much taller.
    double stripFrameHeight(double dockHeight)
    {
        layOut();
        // The window height minus the split view and the bottom bar is everything that is neither
        // grid nor bottom bar. Adding the dock height and the scroll bar's extent gives the frame
        // height expected: 160 + extent + the bars and border at step 0.
        return dockHeight + barExtent() + window->height() - vc->splitView()->height() - vc->bottomBar()->height();
    }

    // The row's scroll bar gets room of its own below the items.
    double barExtent() const
    {
        AppCollectionView* grid = vc->appCollectionView();
        // The extent is taken from the grid's own style for its horizontal scroll bar, so the
        // expectation matches whatever style runs the test.
        return grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid->horizontalScrollBar());
    }

private Q_SLOTS:
    void init()
    {
        // These keys are removed so every test starts from no stored mode, no normal height,
        // default icon sizes and default name display.
        for (const char* key : {"ScrollingDock", "CollectionNormalModeHeight", "AppIconsSize", "AppIconsSizeDocked",
                                "ShowNames"})
            defaults().remove(QString::fromLatin1(key));
        clock = std::make_unique<testsupport::VirtualClock>();
        document = std::make_unique<Document>();
        vc = std::make_unique<ViewController>();
        vc->setDocument(document.get());
        window = std::make_unique<MainWindow>();
        window->setContentView(vc->view());
        QCOMPARE(vc->viewWindow(), window.get());
        QVERIFY(visible().width() >= 2000 && visible().height() >= 1200); // the wide test screen
    }

    void cleanup()
    {
        vc.reset();
        window.reset();
        document.reset();
        clock.reset();
    }

    // Switching to dock stores the normal height only when it is above 700; 700 itself is not
    // stored. Back in normal mode the stored height is used, or 800 when there is none. The string
    // "900" counts as none, while the integer 1100 is read as 1100.0.
    void normalHeightIsKeptAboveSevenHundred_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<QVariant>("storedBefore");
        QTest::addColumn<double>("heightBack");
        QTest::newRow("900 kept") << 900.0 << QVariant() << 900.0;
        QTest::newRow("900 replaces an older value") << 900.0 << QVariant(1000.0) << 900.0;
        QTest::newRow("700 not kept, default") << 700.0 << QVariant() << 800.0;
        QTest::newRow("650 not kept, older value") << 650.0 << QVariant(1000.0) << 1000.0;
        QTest::newRow("older value written as an integer") << 650.0 << QVariant(qint64(1100)) << 1100.0;
        QTest::newRow("older value not a number") << 650.0 << QVariant(QStringLiteral("900")) << 800.0;
    }
    void normalHeightIsKeptAboveSevenHundred()
    {
        QFETCH(double, height);
        QFETCH(QVariant, storedBefore);
        QFETCH(double, heightBack);
        if (storedBefore.isValid())
            defaults().set(normalHeightKey, storedBefore);
        window->setFrame(Rect(100, 200, 1300, height));
        setDockMode(true);
        vc->scrollingDockWithAdd(0, false);
        QCOMPARE(window->frame().height(), stripFrameHeight(stripHeight));
        // An invalid storedBefore means the key must still be missing after a height of 700 or
        // less.
        QCOMPARE(defaults().object(normalHeightKey), height > 700 ? QVariant(height) : storedBefore);

        setDockMode(false);
        vc->scrollingDockWithAdd(0, false);
        QCOMPARE(window->frame().height(), heightBack);
        // Centred on the strip's vertical middle, at the same x and width, but not above the
        // work area.
        const double stripMiddle = 200 + height / 2;
        // For the 900 row the middle is 200 + 450 = 650, and the frame comes back with y =
        // max(minY, 650 - 450) = 200. For the 700 row it is max(minY, 550 - 400).
        const double top = std::max(visible().minY(), stripMiddle - heightBack / 2);
        QCOMPARE(window->frame(), Rect(100, top, 1300, heightBack));
    }

    // Entering normal mode widens a window narrower than 1200 to 1200 and keeps a wider one as it
    // is.
    void normalModeWidensToTwelveHundred_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("widthAfter");
        QTest::newRow("narrow window widened") << 800.0 << 1200.0;
        QTest::newRow("wide window kept") << 1500.0 << 1500.0;
    }
    void normalModeWidensToTwelveHundred()
    {
        QFETCH(double, width);
        QFETCH(double, widthAfter);
        window->setFrame(Rect(50, 100, width, 600));
        vc->scrollingDockWithAdd(0, false);
        QVERIFY(!dockMode());
        // The stored mode is already normal, yet the switch still applies the default height: 600
        // grows to 800 about the same middle, so y = 100 + (600 - 800) / 2 = 0, while x stays at
        // 50.
        QCOMPARE(window->frame(), Rect(50, 100 + (600 - 800) / 2.0, widthAfter, 800));
    }

    void normalModeKeepsTheTopEdgeOnTheVisibleFrame()
    {
        const Rect v = visible();
        window->setFrame(Rect(50, v.maxY() - 600, 1300, 600)); // top at the visible top
        vc->scrollingDockWithAdd(0, false);
        // The 600-high frame at maxY - 600 reaches maxY. The 800-high result at maxY - 800 still
        // reaches maxY, so all of the growth goes the other way.
        QCOMPARE(window->frame(), Rect(50, v.maxY() - 800, 1300, 800)); // grown downwards only
    }

    void normalModeKeepsTheRightEdgeOnTheVisibleFrame()
    {
        const Rect v = visible();
        window->setFrame(Rect(v.maxX() - 720, 100, 720, 800)); // right edge at the visible edge
        vc->scrollingDockWithAdd(0, false);
        // A 720-wide frame at maxX - 720 ends at maxX. Widened to 1200 it starts at maxX - 1200
        // and keeps that edge, while y and the height of 800 stay the same.
        QCOMPARE(window->frame(), Rect(v.maxX() - 1200, 100, 1200, 800)); // grown leftwards
    }

    void layoutOfEachMode_data()
    {
        QTest::addColumn<bool>("dock");
        QTest::addColumn<double>("labelSize");
        QTest::addColumn<double>("topMargin");
        QTest::addColumn<double>("searchSize");
        QTest::addColumn<int>("bottomBar");
        QTest::addColumn<bool>("horizontal");
        // Dock mode uses a 15 pt label, no top margin, a 15 pt search label, a 25-high bottom bar
        // and a horizontal row. Normal mode uses 18, 5, 17, 38 and a vertical grid.
        QTest::newRow("dock") << true << 15.0 << 0.0 << 15.0 << 25 << true;
        QTest::newRow("normal") << false << 18.0 << 5.0 << 17.0 << 38 << false;
    }
    void layoutOfEachMode()
    {
        QFETCH(bool, dock);
        QFETCH(double, labelSize);
        QFETCH(double, topMargin);
        QFETCH(double, searchSize);
        QFETCH(int, bottomBar);
        QFETCH(bool, horizontal);
        window->setFrame(Rect(100, 100, 1300, 900));
        setDockMode(dock);
        vc->scrollingDockWithAdd(0, false);
        // Advancing by zero runs whatever is already due on the virtual clock before the fonts are
        // read.
        clock->advance(0);
        QCOMPARE(vc->categoryLabel()->font().pointSizeF(), labelSize);
        QVERIFY(vc->categoryLabel()->font().bold());
        QCOMPARE(vc->categoryLabelTopConstraint(), topMargin);
        // The search label's font is read while it has text, and the search is cleared so the
        // later checks see no search.
        vc->setSearch(QStringLiteral("ma")); // the search label shows what is typed
        QCOMPARE(vc->searchLabel()->font().pointSizeF(), searchSize);
        vc->setSearch(QString());
        QCOMPARE(vc->bottomBar()->height(), bottomBar);
        const double strip = window->frame().height(); // undecorated: the content's height
        // In dock mode the content is at least 900 wide and both its minimum and maximum height
        // equal the strip height. In normal mode it is at least 1000 by 500 and may grow to the
        // visible frame.
        QCOMPARE(window->contentMinSize(), (dock ? Size{900, strip} : Size{1000, 500}));
        QCOMPARE(window->contentMaxSize(), (Size{visible().width(), dock ? strip : visible().height()}));
        if (dock) { // the grid and the bottom bar get the dock height
            layOut();
            // With the window laid out, the split view and bottom bar together get the dock height
            // of 160 plus the scroll bar's extent, truncated to int.
            QCOMPARE(vc->splitView()->height() + vc->bottomBar()->height(), int(stripHeight + barExtent()));
        }
        using Direction = platform::CollectionViewFlowLayout::ScrollDirection;
        QCOMPARE(vc->appCollectionView()->collectionViewLayout().scrollDirection() == Direction::Horizontal, horizontal);
    }

    // A free window in full screen refuses dock mode: "ScrollingDock" is put back to false, the
    // frame is untouched and no normal height is stored. Item animations are still off 2 s later.
    void fullScreenRefusesDockMode()
    {
        const Rect frame(100, 100, 1300, 900);
        window->setFrame(frame);
        window->setFullscreenFlag(true); // a free window in full screen
        setDockMode(true);
        vc->scrollingDockWithAdd(0, true);
        QVERIFY(!dockMode());
        QCOMPARE(window->frame(), frame);
        QVERIFY(!defaults().contains(normalHeightKey));
        clock->advance(2);
        QVERIFY(!vc->appCollectionView()->canAnimate()); // off until the next completed switch
    }

    // Windows docked at the top or bottom refuse normal mode, and so does a controller with no
    // document. init removed "ScrollingDock", so reading true afterwards means the refusal wrote
    // it.
    void dockedWindowRefusesNormalMode_data()
    {
        QTest::addColumn<int>("docked");
        QTest::addColumn<bool>("withDocument");
        QTest::newRow("docked at the top") << int(DocumentDocked::top) << true;
        QTest::newRow("docked at the bottom") << int(DocumentDocked::bottom) << true;
        QTest::newRow("without a document") << int(DocumentDocked::none) << false;
    }
    void dockedWindowRefusesNormalMode()
    {
        QFETCH(int, docked);
        QFETCH(bool, withDocument);
        document->setDocked(DocumentDocked(docked));
        if (!withDocument)
            vc->setDocument(nullptr);
        const Rect frame(0, 0, visible().width(), stripHeight);
        window->setFrame(frame);
        // The full-screen flag is set only with a document, matching what docking does.
        window->setFullscreenFlag(withDocument); // docking sets it
        vc->scrollingDockWithAdd(0, false);
        QVERIFY(dockMode());
        QCOMPARE(window->frame(), frame);
    }

    // Sixty items overflow the 1300-wide row, so the horizontal scroll bar shows. The first item's
    // bottom must still lie within the viewport's height.
    void theRowKeepsItsTitlesUnderItsScrollBar()
    {
        PlainItems items;
        items.count = 60;
        AppCollectionView* grid = vc->appCollectionView();
        grid->setDataSource(&items);
        window->setFrame(Rect(100, 400, 1300, 900));
        setDockMode(true);
        vc->scrollingDockWithAdd(0, false);
        clock->advance(1.0);
        window->show();
        grid->reloadData();
        layOut();
        grid->layoutIfNeeded();
        testsupport::endEventLoopPass(); // the scroll area places its bar
        QVERIFY(grid->horizontalScrollBar()->isVisible());
        QVERIFY(grid->viewport()->height() >= grid->frameForItem(0).bottom());
        // The controller becomes the data source again before the local items object goes away.
        grid->setDataSource(vc.get());
    }

    void theStripHeightDoesNotDependOnTheTitle()
    {
        window->setFrame(Rect(100, 400, 1300, 900));
        setDockMode(true);
        vc->scrollingDockWithAdd(0, false);
        // Hiding the title and switching again must give exactly the same frame height.
        const double shown = window->frame().height();
        vc->windowTitle()->hide(); // as when the window resigns key or the title is turned off
        vc->scrollingDockWithAdd(0, false);
        QCOMPARE(window->frame().height(), shown);
    }

    // Opening the side bar makes the strip 140 taller. Reapplying dock mode while it is open keeps
    // that height and the frame's vertical middle, and closing the side bar gives the strip back.
    void sideBarMakesTheStripTaller()
    {
        window->setFrame(Rect(100, 400, 1300, 900));
        setDockMode(true);
        vc->scrollingDockWithAdd(0, false);
        const double middle = window->frame().midY();
        const double strip = stripFrameHeight(stripHeight);
        QCOMPARE(window->frame().height(), strip);
        vc->openSideBar(); // announces its height before it shows
        QCOMPARE(window->frame().height(), strip + 140);
        vc->scrollingDockWithAdd(0, false); // open: counted without being announced
        QCOMPARE(window->frame().height(), strip + 140);
        QCOMPARE(window->frame().midY(), middle);
        vc->closeSideBar();
        QCOMPARE(window->frame().height(), strip);
    }

    void dockedEdgeHoldsWhenTheIconSizeChanges_data()
    {
        QTest::addColumn<int>("docked");
        QTest::newRow("top") << int(DocumentDocked::top);
        QTest::newRow("bottom") << int(DocumentDocked::bottom);
    }
    // Step 3 makes items 150 x 170, so the dock height is 170 + 50 = 220. A top-docked strip keeps
    // reaching maxY (y = maxY - height) and a bottom-docked one stays at v.y().
    void dockedEdgeHoldsWhenTheIconSizeChanges()
    {
        QFETCH(int, docked);
        const Rect v = visible();
        const bool top = DocumentDocked(docked) == DocumentDocked::top;
        setDockMode(true);
        document->setDocked(DocumentDocked(docked));
        document->setWindowFrame(Rect(300, 300, 1300, 900)); // saved when it docked
        window->setFullscreenFlag(true);
        window->setFrame(Rect(v.x(), top ? v.maxY() - stripHeight : v.y(), v.width(), stripHeight));

        defaults().set(QStringLiteral("AppIconsSizeDocked"), qint64(3)); // items 150 x 170
        vc->setIconsSizeWithRefreshDock(true);
        const double height = stripFrameHeight(170 + 50);
        QCOMPARE(window->frame(), Rect(v.x(), top ? v.maxY() - height : v.y(), v.width(), height));
        // The frame saved at docking keeps its x, y and width of 300, 300 and 1300, and takes the
        // strip's new height.
        QCOMPARE(document->windowFrame(), std::optional<Rect>(Rect(300, 300, 1300, height)));
        QVERIFY(dockMode());
    }

    // The animated switch spreads items with 500 interitem spacing until the glide time. Just
    // before it the spacing is still 500; at it the spacing becomes 0 with 5 line spacing. Item
    // animations stay off until 1.0 s after the switch.
    void animatedDockModeSpreadsItemsUntilTheGlideEnds()
    {
        window->setFrame(Rect(100, 100, 1300, 900));
        setDockMode(true);
        vc->scrollingDockWithAdd(0, true);
        AppCollectionView* grid = vc->appCollectionView();
        const double glide = window->animationResizeTime(window->frame());
        QCOMPARE(window->frame().height(), stripFrameHeight(stripHeight)); // virtual time: in place at once
        QCOMPARE(grid->collectionViewLayout().minimumInteritemSpacing(), 500.0);
        clock->advance(glide - 0.01);
        QCOMPARE(grid->collectionViewLayout().minimumInteritemSpacing(), 500.0);
        QVERIFY(!grid->canAnimate());
        clock->advance(0.01);
        QCOMPARE(grid->collectionViewLayout().minimumInteritemSpacing(), 0.0); // dock-mode spacing
        QCOMPARE(grid->collectionViewLayout().minimumLineSpacing(), 5.0);
        clock->advance(1.0 - glide - 0.01);
        QVERIFY(!grid->canAnimate());
        clock->advance(0.01);
        QVERIFY(grid->canAnimate()); // back a second after the switch

        // Without animation the items are never spread.
        vc->scrollingDockWithAdd(0, false);
        // A switch without animation leaves the dock-mode spacing of 0.
        QCOMPARE(grid->collectionViewLayout().minimumInteritemSpacing(), 0.0);
    }

    // Switching back to normal mode while the dock glide runs: the glide's late dock layout
    // must not come back over the normal grid.
    void quickToggleEndsInTheNormalGrid()
    {
        window->setFrame(Rect(100, 100, 1300, 900));
        setDockMode(true);
        vc->scrollingDockWithAdd(0, true);
        setDockMode(false);
        vc->scrollingDockWithAdd(0, false);
        // 1.5 s lies past both the glide and the one-second animation pause, so any late dock
        // layout would already have been applied.
        clock->advance(1.5);
        AppCollectionView* grid = vc->appCollectionView();
        QCOMPARE(grid->collectionViewLayout().scrollDirection(), platform::CollectionViewFlowLayout::ScrollDirection::Vertical);
    }

    void searchKeepsItemAnimationsOff_data()
    {
        QTest::addColumn<bool>("searchingAtSwitch");
        QTest::addColumn<bool>("searchingLater");
        QTest::addColumn<bool>("canAnimate");
        // Item animations come back after the switch only if no search is running, neither at the
        // switch nor when the pause ends.
        QTest::newRow("no search") << false << false << true;
        QTest::newRow("search shown") << true << true << false;
        QTest::newRow("search begins within the second") << false << true << false;
    }
    void searchKeepsItemAnimationsOff()
    {
        QFETCH(bool, searchingAtSwitch);
        QFETCH(bool, searchingLater);
        QFETCH(bool, canAnimate);
        window->setFrame(Rect(100, 100, 1300, 900));
        AppCollectionView* grid = vc->appCollectionView();
        grid->setIsSearching(searchingAtSwitch);
        vc->scrollingDockWithAdd(0, true);
        // Right after an animated switch, animations are off in every row.
        QVERIFY(!grid->canAnimate());
        grid->setIsSearching(searchingLater);
        clock->advance(5);
        QCOMPARE(grid->canAnimate(), canAnimate);
    }

    void gridGlidesOnlyWhileAnimationsAreOn_data()
    {
        QTest::addColumn<bool>("canAnimate");
        QTest::newRow("animations on: the deleted item fades") << true;
        QTest::newRow("animations off: it goes at once") << false;
    }
    // A standalone grid with three items, so the controller plays no part. With animations on, the
    // deleted first item's widget reads alpha 0; with them off it stays at 1. One second later it
    // reads 1 in both rows.
    void gridGlidesOnlyWhileAnimationsAreOn()
    {
        QFETCH(bool, canAnimate);
        AppCollectionView grid;
        PlainItems items;
        items.count = 3;
        grid.setDataSource(&items);
        grid.resize(600, 300);
        grid.show();
        grid.reloadData();
        grid.layoutIfNeeded();
        QWidget* first = grid.itemAtIndex(0);
        QVERIFY(first);
        grid.setCanAnimate(canAnimate);
        // The count drops to 2 before deleteItems so the source agrees with the grid's remaining
        // items.
        items.count = 2;
        grid.deleteItems({0});
        QCOMPARE(platform::alphaValue(first), canAnimate ? 0.0 : 1.0); // faded, or put away unfaded
        clock->advance(1);
        QCOMPARE(platform::alphaValue(first), 1.0);
        // Detached before the local items object is destroyed.
        grid.setDataSource(nullptr);
    }

    // A strip window entering the version browser switches "ScrollingDock" off and takes the
    // stored normal height of 950. The exit notification is posted to pair with the enter before
    // the document closes.
    void versionBrowserTurnsTheWindowToNormalMode()
    {
        AppDelegate delegate;
        auto* opened = qobject_cast<Document*>(delegate.documentController()->openUntitledDocumentAndDisplay(true, nullptr));
        QVERIFY(opened);
        platform::Window* collectionWindow = opened->defaultWindow();
        testsupport::endEventLoopPass();
        setDockMode(true);
        collectionWindow->setFrame(Rect(100, 100, 1300, stripHeight));
        defaults().set(normalHeightKey, 950.0);
        platform::NotificationCenter::defaultCenter().post(platform::Document::WillEnterVersionBrowserNotification,
                                                            collectionWindow);
        QVERIFY(!dockMode());
        QCOMPARE(collectionWindow->frame().height(), 950.0);
        platform::NotificationCenter::defaultCenter().post(platform::Document::DidExitVersionBrowserNotification,
                                                            collectionWindow);
        opened->close();
    }
};

// Normal-mode windows of 1200 x 800 and more must fit the screen's visible frame.
MAVU_WIDESCREEN_TEST_MAIN(TestDockSwitch)
#include "tst_dockswitch.moc"
