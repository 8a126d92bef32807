// How long the window waits while a large collection autosaves: the longest time the main
// thread was held at a time (the longest event, on the program's clock; see
// support/MainThreadWatch.h), from the autosave of one edit until the save and the snapshot it
// writes (a version) are done, for a ~63 MB SQLite and a ~68 MB XML collection. The autosave is
// the one the program starts when its window loses the focus. A frame is 16 ms; the goal is at
// most 8 ms. Beside it, "idle_worst_block_ms": the worst block of an event loop with nothing to
// do, run right after each autosave for as long as it took (support/IdleLoopProbe.h), the
// machine's own share of the figure. The collections are made at run time in a temporary
// folder, and versions go to a temporary state folder.
#include "model/App.h"
#include "model/CollectionModel.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "platform/core/Clock.h"
#include "platform/core/Memory.h"
#include "platform/document/VersionSnapshots.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/IdleLoopProbe.h"
#include "support/MainThreadWatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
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

struct Collection {
    QString path;
    qint64 bytes = 0;
};

// 10,000 apps whose icons (stored per app) make the file about `megabytes` large.
Collection makeCollection(const QTemporaryDir& dir, StoreType type, int iconBytes)
{
    QList<QByteArray> icons;
    quint32 seed = 11;
    for (int i = 0; i < 16; ++i) {
        QByteArray icon(iconBytes, Qt::Uninitialized);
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
    Collection made;
    made.path = dir.filePath(type == StoreType::Sqlite ? QStringLiteral("big.mavulibrary")
                                                       : QStringLiteral("big.mavuxmllibrary"));
    if (!c.saveAs(made.path, type))
        qFatal("cannot write the benchmark collection");
    made.bytes = QFileInfo(made.path).size();
    return made;
}

struct Fixture {
    QTemporaryDir dir;
    Collection sqlite, xml;
    Fixture()
    {
        // The program's heap as it is once started.
        platform::setUpProcessHeap();
        platform::endStartUpHeap();
        qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("state"))));
        sqlite = makeCollection(dir, StoreType::Sqlite, 6000);
        xml = makeCollection(dir, StoreType::Xml, 5000);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Runs the event loop from the autosave until the save and its snapshot are done; answers the
// longest hold of the main thread meanwhile, the time until the save was on disk and the time
// until the snapshot was done too.
double longestHoldDuringAutosave(Document* document, double* saveSeconds, double* allSeconds)
{
    QEventLoop loop;
    bool saved = false;
    double start = 0;
    benchsupport::setAfterEachEvent([&] {
        if (saved && VersionSnapshots::pendingCount() == 0)
            loop.quit();
    });
    benchsupport::resetLongestEvent();
    start = platform::Clock::now();
    document->autosaveWithImplicitCancellability(false, [&](bool ok) {
        if (!ok)
            qFatal("the autosave failed");
        *saveSeconds = platform::Clock::now() - start;
        saved = true;
    });
    benchsupport::noteMainThreadWork(platform::Clock::now() - start); // the call itself
    // The snapshot's worker posts nothing when it is done: an empty event now and then lets the
    // loop notice. It holds the thread for microseconds, too little to count.
    QTimer poke;
    poke.setInterval(50);
    QObject::connect(&poke, &QTimer::timeout, &loop, [] {});
    poke.start();
    if (!(saved && VersionSnapshots::pendingCount() == 0))
        loop.exec();
    *allSeconds = platform::Clock::now() - start;
    benchsupport::setAfterEachEvent({});
    return benchsupport::longestEventSeconds();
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

void autosave(benchmark::State& state, const Collection& collection)
{
    DocController controller;
    double worst = 0;
    double idleWorst = 0;
    double saveTotal = 0;
    int edit = 0;
    int versionsWritten = 0;
    for (auto _ : state) {
        // A collection just opened, without versions: its first autosave writes one.
        VersionSnapshots::waitForDone();
        QDir(PersistentDocument::versionsFolderFor(collection.path)).removeRecursively();
        Document* document = open(controller, collection.path);
        if (!document) {
            state.SkipWithError("open failed");
            return;
        }
        const auto apps = document->managedObjectContext()->fetch<App>(App::fetchRequest());
        apps->first()->setTitle(QStringLiteral("Edited %1").arg(++edit));
        document->updateChangeCount(ChangeType::Done);
        double save = 0;
        double all = 0;
        const double longest = longestHoldDuringAutosave(document, &save, &all);
        saveTotal += save;
        worst = std::max(worst, longest);
        state.SetIterationTime(longest);
        idleWorst = std::max(idleWorst, bench::idleLoopWorstBlockMs(all * 1000));
        versionsWritten += int(document->versions().size());
        document->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (versionsWritten != int(state.iterations()))
        state.SkipWithError("an autosave wrote no version");
    state.counters["file_MB"] = double(collection.bytes) / 1e6;
    state.counters["worst_block_ms"] = worst * 1000;
    state.counters["idle_worst_block_ms"] = idleWorst;
    // How long the save itself took until it was on disk (now off the main thread).
    state.counters["save_ms"] = saveTotal * 1000 / double(std::max<qint64>(state.iterations(), 1));
    VersionSnapshots::waitForDone();
}

void BM_AutosaveWithSnapshot63MB(benchmark::State& state) { autosave(state, fixture().sqlite); }
void BM_AutosaveXml68MB(benchmark::State& state) { autosave(state, fixture().xml); }

} // namespace

BENCHMARK(BM_AutosaveWithSnapshot63MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_AutosaveXml68MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
