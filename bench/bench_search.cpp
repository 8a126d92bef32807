// One keystroke of a typed search in a collection window of 10,000 or 100,000 apps (each with a
// 256 x 256 PNG icon, some with tags): the time from the typed character to the grid's first
// screen painted, offscreen. Each round types the third character of a new text (the keystroke
// that starts the search and finds the most apps), alternating between two texts so that the
// grid really changes.
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/CollectionModel.h"
#include "platform/store/ManagedObjectContext.h"

#include "support/BenchIcon.h"
#include "support/SearchCollection.h"
#include "support/ThreadTime.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <ctime>

// Under `valgrind --tool=callgrind --collect-atstart=no` only the keystrokes are counted, one
// profile file each, so the instructions of a keystroke can be compared on a busy machine.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define MAVU_START_COUNTING() CALLGRIND_TOGGLE_COLLECT
#define MAVU_STOP_COUNTING() \
    do { \
        CALLGRIND_TOGGLE_COLLECT; \
        CALLGRIND_DUMP_STATS_AT("keystroke"); \
    } while (false)
#else
#define MAVU_START_COUNTING()
#define MAVU_STOP_COUNTING()
#endif

namespace {

using bench::threadMilliseconds;

using bench::makeIcon;


void BM_TypedSearch(benchmark::State& state)
{
    const int count = int(state.range(0));
    platform::ManagedObjectContext context(CollectionModel::shared());
    const QByteArray icon = makeIcon();
    Category* category = bench::fillSearchCollection(context, count, [&icon](int) { return icon; });
    context.processPendingChanges();

    ViewController vc;
    vc.setManagedObjectContext(&context);
    QWidget* view = vc.view();
    view->resize(1200, 900);
    view->show();
    vc.setCurrentCategory(category);
    vc.refreshAppsForCurrentCategory();
    AppCollectionView* grid = vc.appCollectionView();
    grid->layoutIfNeeded();
    view->repaint();
    QCoreApplication::processEvents();

    const QString texts[] = {QStringLiteral("ma"), QStringLiteral("te")};
    const QString thirds[] = {QStringLiteral("r"), QStringLiteral("l")};
    int round = 0;
    double found = 0, searchMs = 0, screenMs = 0;
    for (auto _ : state) {
        const int k = round++ % 2;
        state.PauseTiming();
        vc.clearSearch();
        vc.setSearch(texts[k]);
        state.ResumeTiming();
        MAVU_START_COUNTING();
        const double t0 = threadMilliseconds();
        vc.searchAddString(thirds[k]);
        const double t1 = threadMilliseconds();
        grid->layoutIfNeeded();
        view->repaint();
        QCoreApplication::processEvents();
        MAVU_STOP_COUNTING();
        searchMs += t1 - t0;
        screenMs += threadMilliseconds() - t1;
        found += vc.apps() ? vc.apps()->count() : 0;
    }
    const double rounds = double(std::max<int64_t>(1, state.iterations()));
    state.counters["found"] = found / rounds;
    // The keystroke's two halves: the search with the grid's data reloaded, then the layout and
    // paint of the first screen.
    state.counters["search_ms"] = searchMs / rounds;
    state.counters["screen_ms"] = screenMs / rounds;
}
BENCHMARK(BM_TypedSearch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
