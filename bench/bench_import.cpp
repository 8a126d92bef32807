// Importing 1,000 applications (desktop entries made at run time in a temporary folder) into a
// collection window's category. As in a person's system, the entries have icons of their own:
// 200 distinct 256 x 256 PNG pictures, five entries each, named by their path in the entries
// (the Desktop Entry form for an icon outside the theme), so the icon work the import does for
// each distinct picture is measured 200 times, not once: the time from the call until the
// collection is free again, and the longest time the main thread was held at a time meanwhile
// (the longest event, on the program's clock; see support/MainThreadWatch.h), beside the worst
// block of an event loop with nothing to do run for as long right after (the machine's own
// share, support/IdleLoopProbe.h). Goals: the whole import within a second on two cores, no
// hold longer than a frame (16 ms).
#include "collection/ViewController.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/CollectionModel.h"
#include "model/Document.h"
#include "model/MyUndoManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Memory.h"
#include "platform/dialog/Toasts.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/BenchIcon.h"
#include "support/IdleLoopProbe.h"
#include "support/MainThreadWatch.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

constexpr int distinctIcons = 200;

QList<QUrl> makeEntries(const QTemporaryDir& dir, int count)
{
    QStringList icons;
    for (int k = 0; k < distinctIcons; ++k) {
        QFile icon(dir.filePath(QStringLiteral("icon%1.png").arg(k)));
        if (icon.open(QIODevice::WriteOnly))
            icon.write(bench::makeIcon(k));
        icons << icon.fileName();
    }
    QList<QUrl> urls;
    for (int i = 0; i < count; ++i) {
        QFile file(dir.filePath(QStringLiteral("app%1.desktop").arg(i)));
        if (file.open(QIODevice::WriteOnly))
            file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Application %1\nComment=Generated\n"
                                      "Exec=true %%F\nIcon=%2\nCategories=Utility;\n")
                           .arg(i)
                           .arg(icons.at(i % distinctIcons))
                           .toUtf8());
        urls << QUrl::fromLocalFile(file.fileName());
    }
    return urls;
}

void BM_ImportApplications(benchmark::State& state)
{
    // The program's heap as it is once started.
    platform::setUpProcessHeap();
    platform::endStartUpHeap();
    const int count = int(state.range(0));
    QTemporaryDir dir;
    const QList<QUrl> urls = makeEntries(dir, count);
    double longestHold = 0;
    double idleWorst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        platform::ManagedObjectContext context(CollectionModel::shared());
        MyUndoManager undo;
        context.setUndoManager(&undo);
        Document document;
        ViewController vc;
        vc.setManagedObjectContext(&context);
        vc.setUndoManager(&undo);
        vc.setDocument(&document);
        vc.view();
        undo.disableUndoRegistration();
        Category* category = vc.newCategory(QStringLiteral("Imported"));
        undo.enableUndoRegistration();
        vc.setCurrentCategory(category);
        QCoreApplication::processEvents();
        state.ResumeTiming();

        QEventLoop loop;
        benchsupport::setAfterEachEvent([&] {
            if (!document.importInProgress())
                loop.quit();
        });
        benchsupport::resetLongestEvent();
        const double start = platform::Clock::now();
        vc.importApps(urls, -1);
        benchsupport::noteMainThreadWork(platform::Clock::now() - start); // the call itself
        loop.exec();
        const double took = platform::Clock::now() - start;
        benchsupport::setAfterEachEvent({});
        longestHold = std::max(longestHold, benchsupport::longestEventSeconds());

        state.PauseTiming();
        if (category->apps().count() != count)
            state.SkipWithError("not every application was imported");
        // The import's toasts go first: the probe's loop has nothing to do.
        platform::Toasts::shared().dismissAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        idleWorst = std::max(idleWorst, bench::idleLoopWorstBlockMs(took * 1000));
        state.ResumeTiming();
    }
    state.counters["longest_main_thread_block_ms"] = longestHold * 1000;
    state.counters["idle_worst_block_ms"] = idleWorst;
}

} // namespace

BENCHMARK(BM_ImportApplications)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
