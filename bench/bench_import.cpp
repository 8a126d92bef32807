// Importing 1,000 applications (desktop entries made at run time in a temporary folder) into a
// collection window's category: the time from the call until the collection is free again,
// and the longest stretch during which the main thread could not handle an event (measured as
// the largest gap between turns of a zero-interval timer while the import runs).
#include "collection/ViewController.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/CollectionModel.h"
#include "model/Document.h"
#include "model/MyUndoManager.h"
#include "platform/dialog/Toasts.h"
#include "platform/store/ManagedObjectContext.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

namespace {

QList<QUrl> makeEntries(const QTemporaryDir& dir, int count)
{
    QList<QUrl> urls;
    for (int i = 0; i < count; ++i) {
        QFile file(dir.filePath(QStringLiteral("app%1.desktop").arg(i)));
        if (file.open(QIODevice::WriteOnly))
            file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Application %1\nComment=Generated\n"
                                      "Exec=true %%F\nIcon=application-x-executable\nCategories=Utility;\n")
                           .arg(i)
                           .toUtf8());
        urls << QUrl::fromLocalFile(file.fileName());
    }
    return urls;
}

void BM_ImportApplications(benchmark::State& state)
{
    const int count = int(state.range(0));
    QTemporaryDir dir;
    const QList<QUrl> urls = makeEntries(dir, count);
    double longestBlockMs = 0;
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
        state.ResumeTiming();

        QElapsedTimer sinceTurn;
        QEventLoop loop;
        QTimer turn;
        turn.setInterval(0);
        QObject::connect(&turn, &QTimer::timeout, &loop, [&] {
            longestBlockMs = std::max(longestBlockMs, sinceTurn.nsecsElapsed() / 1e6);
            sinceTurn.restart();
            if (!document.importInProgress())
                loop.quit();
        });
        sinceTurn.start(); // the call itself counts as a block too
        vc.importApps(urls, -1);
        turn.start();
        loop.exec();

        state.PauseTiming();
        if (category->apps().count() != count)
            state.SkipWithError("not every application was imported");
        platform::Toasts::shared().dismissAll();
        state.ResumeTiming();
    }
    state.counters["longest_main_thread_block_ms"] = longestBlockMs;
}

} // namespace

BENCHMARK(BM_ImportApplications)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
