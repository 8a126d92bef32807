// The dock strip as a person meets it: switched on from the View menu, with the app editor opened
// under the row and closed again. The editor adds its own height and no more, and the row of
// icons keeps its room whatever is open: its titles are not cut by the scroll bar or the editor,
// and the strip is the same before and after.
#include "CollectionWindowFixture.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "grid/AppCollectionViewItem.h"
#include "kit/StyledView.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/MainWindow.h"
#include "platform/core/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/window/Animator.h"

#include <QScrollBar>
#include <QSplitter>
#include <QtTest>

namespace {

using testsupport::defaults;

void fillWorkCategory(platform::ManagedObjectContext& c)
{
    auto* work = c.insertNew<Category>();
    work->setName(QStringLiteral("Work"));
    for (int i = 0; i < 30; ++i) {
        App* app = c.insertNew<App>();
        app->setTitle(QStringLiteral("App %1").arg(i));
        app->setPath(QStringLiteral("/apps/app%1").arg(i));
        work->apps().append(app);
    }
}

} // namespace

class TestDockStripRoom : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::VirtualClock> clock;

    static void settle(testsupport::VirtualClock& clock)
    {
        clock.advance(1.5);
        testsupport::endEventLoopPass();
    }

    // The row's first item lies wholly inside the grid's visible area, above its scroll bar.
    static bool rowHasItsRoom(ViewController* vc)
    {
        AppCollectionView* grid = vc->appCollectionView();
        grid->layoutIfNeeded();
        return grid->numberOfItems() > 0 && grid->viewport()->height() >= grid->frameForItem(0).bottom();
    }

private Q_SLOTS:
    void init()
    {
        for (const char* key : { "ScrollingDock", "ShowTitle", "CollectionNormalModeHeight", "AppIconsSizeDocked" })
            defaults().remove(QString::fromLatin1(key));
        clock = std::make_unique<testsupport::VirtualClock>();
        platform::Animator::setInstant(true);
    }

    void cleanup()
    {
        platform::Animator::setInstant(false);
        clock.reset();
    }

    void theEditorAddsItsHeightAndTheRowKeepsItsRoom()
    {
        testsupport::CollectionWindowFixture collection(fillWorkCategory);
        QVERIFY(collection.isOpen());
        ViewController* vc = collection.viewController();
        MainWindow* window = collection.window();
        settle(*clock);
        QVERIFY(collection.choose(QStringLiteral("View"), QStringLiteral("Enable Dock Mode")));
        settle(*clock);
        const double strip = window->frame().height();
        const int grid = vc->appCollectionView()->height();

        AppCollectionView* row = vc->appCollectionView();
        QTest::mouseClick(
            row->viewport(), Qt::LeftButton, {}, row->frameForItem(0).center().toPoint() - row->contentOffset());
        clock->advance(0.5);
        QCOMPARE(row->selectionIndexPaths(), QList<int> { 0 });
        QVERIFY(collection.choose(QStringLiteral("View"), QStringLiteral("Edit App 0")));
        settle(*clock);
        QVERIFY(!vc->isSidebarCollapsed());
        QCOMPARE(vc->sideBar()->height(), 140);
        QCOMPARE(window->frame().height(), strip + 140);
        QCOMPARE(vc->appCollectionView()->height(), grid);
        QVERIFY(rowHasItsRoom(vc));

        QVERIFY(collection.choose(QStringLiteral("View"), QStringLiteral("Close Editor")));
        settle(*clock);
        QCOMPARE(window->frame().height(), strip);
        QCOMPARE(vc->appCollectionView()->height(), grid);
    }
};

MAVU_WIDESCREEN_TEST_MAIN(TestDockStripRoom)
#include "tst_dockstriproom.moc"
