// How long the window waits while a large collection autosaves: the longest interval in which
// the main thread's event loop does not turn, during the autosave of one edit of a ~63 MB SQLite
// collection and the writing of its snapshot (a version). A frame is 16 ms; the figure should
// stay below it. The collection is made at run time in a temporary folder, and versions go to a
// temporary state folder.
#include "model/App.h"
#include "model/CollectionModel.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "platform/document/VersionSnapshots.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

using platform::ChangeType;
using platform::ManagedObjectContext;
using platform::PersistentDocument;
using platform::StoreType;
namespace VersionSnapshots = platform::VersionSnapshots;

namespace {

struct Fixture {
    QTemporaryDir dir;
    QString path;
    qint64 bytes = 0;
    Fixture()
    {
        qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("state"))));
        // 10,000 apps whose icons make about 63 MB (icons are stored per app).
        QList<QByteArray> icons;
        quint32 seed = 11;
        for (int i = 0; i < 16; ++i) {
            QByteArray icon(6000, Qt::Uninitialized);
            for (char& byte : icon) {
                seed = seed * 1664525u + 1013904223u;
                byte = char(seed >> 24);
            }
            icons << icon;
        }
        ManagedObjectContext c(CollectionModel::shared());
        for (int i = 0; i < 10000; ++i) {
            App* a = c.insertNew<App>();
            a->setTitle(QStringLiteral("App %1").arg(i));
            a->setPath(QStringLiteral("/usr/share/applications/app%1.desktop").arg(i));
            a->setIcon(icons[i % icons.size()]);
        }
        path = dir.filePath(QStringLiteral("big.mavulibrary"));
        if (!c.saveAs(path, StoreType::Sqlite))
            qFatal("cannot write the benchmark collection");
        bytes = QFileInfo(path).size();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Spins the event loop from the autosave until its snapshot is written; answers the longest
// interval between two turns of the loop, in nanoseconds.
qint64 longestBlockDuringAutosave(Document* document, qint64* saveNsecs)
{
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    bool saved = false;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        if (saved && VersionSnapshots::pendingCount() == 0)
            loop.quit();
    });
    QTimer::singleShot(0, &loop, [&] {
        const qint64 start = clock.nsecsElapsed();
        if (!document->autosaveNow())
            qFatal("the autosave failed");
        *saveNsecs = clock.nsecsElapsed() - start;
        saved = true;
    });
    ticker.start();
    loop.exec();
    return longest;
}

Document* open(DocController& controller, const QString& path)
{
    Document* document = nullptr;
    controller.openDocumentWithContentsOfURL(QUrl::fromLocalFile(path), false,
                                             [&](platform::Document* d, bool, const QString&) {
                                                 document = qobject_cast<Document*>(d);
                                             });
    return document;
}

void BM_AutosaveWithSnapshot63MB(benchmark::State& state)
{
    Fixture& f = fixture();
    DocController controller;
    qint64 worst = 0;
    qint64 saveTotal = 0;
    int edit = 0;
    int versionsWritten = 0;
    for (auto _ : state) {
        // A collection just opened, without versions: its first autosave writes one.
        VersionSnapshots::waitForDone();
        QDir(PersistentDocument::versionsFolderFor(f.path)).removeRecursively();
        Document* document = open(controller, f.path);
        if (!document) {
            state.SkipWithError("open failed");
            return;
        }
        const auto apps = document->managedObjectContext()->fetch<App>(App::fetchRequest());
        apps->first()->setTitle(QStringLiteral("Edited %1").arg(++edit));
        document->updateChangeCount(ChangeType::Done);
        qint64 save = 0;
        const qint64 longest = longestBlockDuringAutosave(document, &save);
        saveTotal += save;
        worst = std::max(worst, longest);
        state.SetIterationTime(double(longest) / 1e9);
        versionsWritten += int(document->versions().size());
        document->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (versionsWritten != int(state.iterations()))
        state.SkipWithError("an autosave wrote no version");
    state.counters["file_MB"] = double(f.bytes) / 1e6;
    state.counters["worst_block_ms"] = double(worst) / 1e6;
    // The part of the block spent in the save's own write (a transaction synced to disk).
    state.counters["save_ms"] = double(saveTotal) / 1e6 / double(std::max<qint64>(state.iterations(), 1));
    VersionSnapshots::waitForDone();
}

// The same loop for the same time with nothing saved: the machine's own noise (other programs
// taking the processor), to read the figure above against.
void BM_IdleLoopForComparison(benchmark::State& state)
{
    for (auto _ : state) {
        QEventLoop loop;
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 longest = 0;
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
            if (now > 400'000'000)
                loop.quit();
        });
        ticker.start();
        loop.exec();
        state.SetIterationTime(double(longest) / 1e9);
    }
}

} // namespace

BENCHMARK(BM_IdleLoopForComparison)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_AutosaveWithSnapshot63MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
