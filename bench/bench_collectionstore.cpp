// What a person feels of the collection store: opening a collection of 10,000 apps with
// 256 x 256 PNG icons, 20 categories and 200 tags (SQLite and XML), saving after one edit,
// and a title-contains fetch over 100,000 apps.
#include "model/App.h"
#include "model/Category.h"
#include "model/CollectionModel.h"
#include "model/Tag.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/BenchIcon.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace platform;

using bench::makeIcon;

namespace {

// Builds a pseudo-random title word of 2 to 4 syllables and advances the caller's `state`, so the
// same seed always gives the same words. The count comes from `state` before it advances: a seed
// of 7 gives 2 + 7 % 3 = 3 syllables, and the first step makes `state` 1025555898, whose bits
// above 16 give 15648, and 15648 % 24 = 0, so "fin".
QString word(quint32& state)
{
    static const char* syllables[] = { "fin", "der", "sa", "fa", "ri", "mo", "zil", "la", "te", "rm", "co", "de",
                                       "ed", "it", "or", "gim", "p", "vi", "deo", "play", "er", "note", "pad", "x" };
    QString w;
    const int n = 2 + int(state % 3);
    for (int i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        // The index is taken from the bits above 16 because the low bits of a linear congruential
        // step modulo 2^32 repeat with short periods.
        w += QLatin1String(syllables[(state >> 16) % 24]);
    }
    // `w` is never empty here, since every syllable has at least one letter and at least two are
    // added.
    w[0] = w[0].toUpper();
    return w;
}

// Writes one collection to both an SQLite and an XML file in a temporary folder, and keeps the
// paths and file sizes for the open and save benchmarks.
struct Fixture {
    QTemporaryDir dir;
    QString sqlite, xml;
    qint64 sqliteBytes = 0, xmlBytes = 0;
    Fixture()
    {
        QList<QByteArray> icons;
        for (int i = 0; i < 16; ++i)
            icons << makeIcon(i);
        ManagedObjectContext c(CollectionModel::shared());
        QList<Category*> categories;
        for (int i = 0; i < 20; ++i) {
            Category* cat = c.insertNew<Category>();
            cat->setName(QStringLiteral("Category %1").arg(i));
            categories << cat;
        }
        QList<Tag*> tags;
        for (int i = 0; i < 200; ++i) {
            Tag* t = c.insertNew<Tag>();
            t->setName(QStringLiteral("tag%1").arg(i));
            t->setColor(qint16(i % 8));
            tags << t;
        }
        // A fixed seed gives the same 20,000 title words on every run, so both files and all runs
        // hold the same titles.
        quint32 state = 7;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < 10000; ++i) {
            App* a = c.insertNew<App>();
            a->setTitle(word(state) + QLatin1Char(' ') + word(state));
            a->setPath(QStringLiteral("/usr/share/applications/app%1.desktop").arg(i));
            a->setIcon(icons[i % icons.size()]);
            a->setDatecreated(now);
            a->setDatemodified(now);
            a->setLaunch(i % 50);
            categories[i % 20]->apps().append(a);
            // The second tag index steps by 7: app 3 gets tags 3 and 21, while app 0 gets tag 0
            // twice.
            a->tags().add(tags[i % 200]);
            a->tags().add(tags[(i * 7) % 200]);
        }
        sqlite = dir.filePath(QStringLiteral("big.mavulibrary"));
        xml = dir.filePath(QStringLiteral("big.mavuxmllibrary"));
        // A failed save stops the whole benchmark program, because every benchmark that uses the
        // fixture needs both files.
        if (!c.saveAs(sqlite, StoreType::Sqlite) || !c.saveAs(xml, StoreType::Xml))
            qFatal("cannot write the benchmark collection");
        sqliteBytes = QFileInfo(sqlite).size();
        xmlBytes = QFileInfo(xml).size();
    }
};

Fixture& fixture()
{
    // A function-local static is built once, on first use, and shared by every benchmark that
    // calls `fixture()`. That first call comes before any timed loop.
    static Fixture f;
    return f;
}

void openCollection(benchmark::State& state, StoreType type)
{
    Fixture& f = fixture();
    const QString& path = type == StoreType::Sqlite ? f.sqlite : f.xml;
    for (auto _ : state) {
        // A new context for each iteration, so each open starts with nothing loaded from the file.
        auto c = std::make_unique<ManagedObjectContext>(CollectionModel::shared());
        if (!c->open(path, type))
            state.SkipWithError("open failed");
        // Counting the apps uses the opened store, so the open cannot be dropped as unused work.
        benchmark::DoNotOptimize(c->count(App::fetchRequest()));
        state.PauseTiming(); // closing is not part of opening
        c.reset();
        state.ResumeTiming();
    }
    // File size in decimal megabytes (bytes / 1e6).
    state.counters["file_MB"] = double(type == StoreType::Sqlite ? f.sqliteBytes : f.xmlBytes) / 1e6;
}

void BM_OpenSqlite10000Apps(benchmark::State& state) { openCollection(state, StoreType::Sqlite); }
void BM_OpenXml10000Apps(benchmark::State& state) { openCollection(state, StoreType::Xml); }

void BM_SaveOneChangedAppSqlite(benchmark::State& state)
{
    Fixture& f = fixture();
    ManagedObjectContext c(CollectionModel::shared());
    if (!c.open(f.sqlite, StoreType::Sqlite)) {
        state.SkipWithError("open failed");
        return;
    }
    const QList<App*> apps = *c.fetch<App>(App::fetchRequest());
    static int n = 0; // every run writes new titles
    for (auto _ : state) {
        // `n % apps.size()` walks through the apps one by one, so each save carries a single
        // changed title.
        apps[n % apps.size()]->setTitle(QStringLiteral("Edited %1").arg(n));
        ++n;
        if (!c.save())
            state.SkipWithError("save failed");
    }
}

void BM_TitleContainsFetch100000Apps(benchmark::State& state)
{
    ManagedObjectContext c(CollectionModel::shared());
    quint32 seed = 11;
    for (int i = 0; i < 100000; ++i)
        c.insertNew<App>()->setTitle(word(seed) + QLatin1Char(' ') + word(seed));
    FetchRequest r = App::fetchRequest();
    // Matches "zilla" anywhere in a title, ignoring case and diacritics.
    r.predicate = Predicate::compare(QStringLiteral("title"), Predicate::Contains, QStringLiteral("zilla"),
                                     Predicate::CaseDiacriticInsensitive);
    r.sortDescriptors = { SortDescriptor(QStringLiteral("title")) };
    c.execute(r); // the first pass folds every title once
    qsizetype found = 0;
    for (auto _ : state) {
        const auto result = c.execute(r);
        found = result->size();
        benchmark::DoNotOptimize(found);
    }
    // Reports the match count of the last iteration. Each iteration runs the same request, so it
    // never changes between iterations.
    state.counters["found"] = double(found);
}

// The first search after opening also folds every title once.
void BM_TitleContainsFirstFetch100000Apps(benchmark::State& state)
{
    FetchRequest r = App::fetchRequest();
    r.predicate = Predicate::compare(QStringLiteral("title"), Predicate::Contains, QStringLiteral("zilla"),
                                     Predicate::CaseDiacriticInsensitive);
    r.sortDescriptors = { SortDescriptor(QStringLiteral("title")) };
    for (auto _ : state) {
        // Building 100,000 apps is left out of the timing, so only the first `execute` on a new
        // context is measured.
        state.PauseTiming();
        auto c = std::make_unique<ManagedObjectContext>(CollectionModel::shared());
        quint32 seed = 11;
        for (int i = 0; i < 100000; ++i)
            c->insertNew<App>()->setTitle(word(seed) + QLatin1Char(' ') + word(seed));
        state.ResumeTiming();
        benchmark::DoNotOptimize(c->execute(r)->size());
        state.PauseTiming();
        c.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_OpenSqlite10000Apps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenXml10000Apps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOneChangedAppSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleContainsFetch100000Apps)->Unit(benchmark::kMillisecond);
// A fixed five iterations, because each one builds a context of 100,000 apps outside the timing.
BENCHMARK(BM_TitleContainsFirstFetch100000Apps)->Unit(benchmark::kMillisecond)->Iterations(5);
// Defines `main`, which runs every benchmark registered above.
BENCHMARK_MAIN();
