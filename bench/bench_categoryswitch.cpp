// Switching a collection window to a category of 10,000 apps (each with a 256 x 256 PNG icon of
// its own among 200 distinct ones, so that every icon of the first screen is decoded, as in a
// person's category):
// the time from choosing the category to its first screen painted with the apps' own icons
// (decoded afresh: the icon cache is emptied before each switch, as a category not seen since
// the start finds it), offscreen, and the number of item widgets that exist afterwards.
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "grid/AppCollectionViewItem.h"
#include "grid/IconCache.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/CollectionModel.h"
#include "platform/store/ManagedObjectContext.h"

#include "support/BenchIcon.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>

namespace {

using bench::makeIcon;

Category* makeCategory(platform::ManagedObjectContext& context, const QString& name, int count,
                       const QList<QByteArray>& icons)
{
    auto* category = context.insertNew<Category>();
    category->setName(name);
    QList<App*> apps;
    for (int i = 0; i < count; ++i) {
        App* app = context.insertNew<App>();
        app->setTitle(QStringLiteral("%1 %2").arg(name).arg(i));
        app->setPath(QStringLiteral("/apps/%1/%2").arg(name).arg(i));
        app->setIcon(icons.at(i % icons.size()));
        category->apps().append(app);
    }
    return category;
}

void BM_SwitchToCategoryFirstScreen(benchmark::State& state)
{
    const int count = int(state.range(0));
    platform::ManagedObjectContext context(CollectionModel::shared());
    QList<QByteArray> bigIcons, otherIcons;
    for (int k = 0; k < 200; ++k) {
        bigIcons << makeIcon(k);
        otherIcons << makeIcon(200 + k);
    }
    Category* big = makeCategory(context, QStringLiteral("Big"), count, bigIcons);
    Category* other = makeCategory(context, QStringLiteral("Other"), count, otherIcons);
    ViewController vc;
    vc.setManagedObjectContext(&context);
    QWidget* view = vc.view();
    view->resize(1200, 900);
    view->show();
    AppCollectionView* grid = vc.appCollectionView();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        IconCache::shared().clear();
        state.ResumeTiming();
        vc.setCurrentCategory(++round % 2 ? big : other);
        vc.refreshAppsForCurrentCategory();
        grid->layoutIfNeeded();
        view->repaint();
        QCoreApplication::processEvents();
        // The first screen's icons, decoded in the background, then drawn.
        IconCache::shared().waitForDecoding();
        view->repaint();
        QCoreApplication::processEvents();
    }
    state.counters["items"] = double(grid->numberOfItems());
    state.counters["item_widgets"] = double(grid->viewport()->findChildren<AppCollectionViewItem*>().size());
    // Shown items still drawn with the default icon at the end of a switch (0: all icons drawn).
    int waiting = 0;
    for (platform::CollectionViewItem* item : grid->visibleItems())
        if (auto* app = qobject_cast<AppCollectionViewItem*>(item); app && app->showsDefaultIcon())
            ++waiting;
    state.counters["items_without_icon"] = waiting;
}
BENCHMARK(BM_SwitchToCategoryFirstScreen)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
