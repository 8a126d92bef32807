// The apps grid of a 10,000-app collection shaped like a person's (20 categories, 200 tags, 200
// distinct 256 x 256 PNG icons), showing a category that holds every app, in a 1440 x 900
// window, offscreen. What is measured is a collection window's controller and grid in this
// benchmark's process, not the whole program (no main menu, no other windows, no start-up
// read-ahead): the memory figures say what the collection and its grid add, not the program's
// whole use.
//  - the first screen with the apps' own icons drawn, from a cold icon cache;
//  - one frame of scrolling by one screen once the icons are cached;
//  - the process's private memory (Pss_Anon) over the same program with an empty collection,
//    after the first screen and after scrolling through the whole grid. Each figure comes
//    from a child process of this program (one with the big collection, one with an empty
//    one), so neither run sees the other's memory; each sets up its heap as the program's
//    main() does (platform::setUpProcessHeap, and endStartUpHeap after the first screen, where
//    the program ends its start-up), so the figures are the program's.
// The collections are written at run time into a temporary folder.
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "grid/AppCollectionViewItem.h"
#include "grid/IconCache.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/CollectionModel.h"
#include "model/Tag.h"
#include "platform/core/Memory.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/BenchIcon.h"
#include "support/ChildRun.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <memory>
#include <tuple>

namespace {

constexpr int appCount = 10000;
const QSize windowSize(1440, 900);
const char* childModeVariable = "MAVU_BENCH_GRIDICONS_CHILD"; // "empty" or "full": a memory run
const char* childFileVariable = "MAVU_BENCH_GRIDICONS_FILE";

// An app icon as they come: a rounded square with a gradient, a ring and a letter, 256 x 256.
QByteArray makeIcon(int variant)
{
    QImage image(256, 256, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient face(0, 0, 0, 256);
    face.setColorAt(0, QColor::fromHsv((variant * 37) % 360, 140, 250));
    face.setColorAt(1, QColor::fromHsv((variant * 37 + 40) % 360, 200, 170));
    painter.setBrush(face);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(16, 16, 224, 224), 50, 50);
    painter.setPen(QPen(QColor(255, 255, 255, 200), 10));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(68, 68, 120, 120));
    painter.setFont(QFont(QStringLiteral("Sans"), 60, QFont::Bold));
    painter.drawText(QRectF(0, 0, 256, 256), Qt::AlignCenter, QString(QChar('A' + variant % 26)));
    painter.end();
    return bench::pngOf(image);
}

// Writes a collection of `count` apps and answers its path: the category "All" holds every app,
// 19 more hold a share each, and each app carries one of 200 tags and one of 200 icons.
QString writeCollection(const QString& folder, int count)
{
    const QString path = folder + QStringLiteral("/apps-%1.mavulibrary").arg(count);
    if (QFile::exists(path))
        return path;
    platform::ManagedObjectContext context(CollectionModel::shared());
    std::vector<QByteArray> icons;
    for (int i = 0; i < 200; ++i)
        icons.push_back(makeIcon(i));
    auto* category = context.insertNew<Category>();
    category->setName(QStringLiteral("All"));
    QList<Category*> others;
    for (int c = 1; c < 20; ++c) {
        others << context.insertNew<Category>();
        others.last()->setName(QStringLiteral("Category %1").arg(c));
    }
    QList<Tag*> tags;
    for (int t = 0; t < 200; ++t) {
        tags << context.insertNew<Tag>();
        tags.last()->setName(QStringLiteral("tag%1").arg(t));
        tags.last()->setColor(qint16(t % 8));
    }
    for (int i = 0; i < count; ++i) {
        App* app = context.insertNew<App>();
        app->setTitle(QStringLiteral("Application %1").arg(i));
        app->setPath(i % 5 == 0 ? QStringLiteral("https://example%1.org/").arg(i)
                                : QStringLiteral("/usr/share/applications/app%1.desktop").arg(i));
        app->setAvailable(true);
        app->setIcon(icons[size_t(i) % icons.size()]);
        app->tags().add(tags.at(i % tags.size()));
        category->apps().append(app);
        others.at(i % others.size())->apps().append(app);
    }
    if (!context.saveAs(path, platform::StoreType::Sqlite))
        qFatal("could not write the collection");
    return path;
}

QTemporaryDir& dataFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// A collection window's grid over the collection in `path`, shown at 1440 x 900.
struct Window {
    explicit Window(const QString& path)
        : context(CollectionModel::shared())
    {
        if (!context.open(path, platform::StoreType::Sqlite))
            qFatal("could not open the collection");
        vc.setManagedObjectContext(&context);
        view = vc.view();
        view->resize(windowSize);
        view->show();
        const auto categories = context.fetch<Category>(Category::fetchRequest());
        Category* all = categories && !categories->isEmpty() ? categories->first() : nullptr;
        for (Category* category : categories ? *categories : QList<Category*>())
            if (category->name() == QLatin1String("All"))
                all = category;
        vc.setCurrentCategory(all);
        grid = vc.appCollectionView();
    }
    void showCategory()
    {
        vc.refreshAppsForCurrentCategory();
        grid->layoutIfNeeded();
        view->repaint();
        IconCache::shared().waitForDecoding();
        view->repaint();
        QCoreApplication::processEvents();
    }
    int screenHeight() const { return grid->viewport()->height(); }

    platform::ManagedObjectContext context;
    ViewController vc;
    QWidget* view = nullptr;
    AppCollectionView* grid = nullptr;
};

double privateMemoryMB()
{
    QFile file(QStringLiteral("/proc/self/smaps_rollup"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("Pss_Anon:"))
            return line.mid(9).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// --- a memory run (child process)

void BM_MemoryRun(benchmark::State& state)
{
    double first = 0, scrolled = 0, cacheMB = 0;
    for (auto _ : state) {
        Window window(QString::fromLocal8Bit(qgetenv(childFileVariable)));
        window.showCategory();
        first = privateMemoryMB();
        platform::endStartUpHeap(); // as the program does once its start-up is over
        // Scrolls through the whole grid a screen at a time, every screen's icons decoded.
        const int end = window.grid->verticalScrollBar()->maximum();
        for (int y = 0; y <= end; y += window.screenHeight()) {
            window.grid->setContentOffset(QPoint(0, y));
            window.view->repaint();
            IconCache::shared().waitForDecoding();
            QCoreApplication::processEvents();
        }
        window.view->repaint();
        QCoreApplication::processEvents();
        scrolled = privateMemoryMB();
        cacheMB = double(IconCache::shared().byteCount()) / (1024 * 1024);
    }
    QTextStream(stdout) << "MEMORY " << first << ' ' << scrolled << ' ' << cacheMB << '\n';
}

// --- figures

// Private memory of the program with the big collection over the program with an empty one.
void BM_PrivateMemory(benchmark::State& state)
{
    const QString empty = writeCollection(dataFolder().path(), 0);
    const QString full = writeCollection(dataFolder().path(), appCount);
    auto measure = [](const QString& path, const char* mode) {
        for (const QList<QByteArray>& parts :
             bench::childReport({{childModeVariable, QString::fromLatin1(mode)}, {childFileVariable, path}}, "MEMORY "))
            return std::tuple{ parts.value(1).toDouble(), parts.value(2).toDouble(), parts.value(3).toDouble() };
        return std::tuple{ -1.0, -1.0, -1.0 };
    };
    std::tuple<double, double, double> base, big;
    for (auto _ : state) {
        base = measure(empty, "empty");
        big = measure(full, "full");
    }
    state.counters["grid_first_screen_MB_over_empty"] = std::get<0>(big) - std::get<0>(base);
    state.counters["grid_scrolled_all_MB_over_empty"] = std::get<1>(big) - std::get<1>(base);
    state.counters["empty_MB"] = std::get<0>(base);
    state.counters["icon_cache_MB"] = std::get<2>(big);
}

// The first screen with icons drawn: the category is shown again with a cold icon cache.
void BM_FirstScreenWithIcons(benchmark::State& state)
{
    Window window(writeCollection(dataFolder().path(), appCount));
    window.showCategory();
    for (auto _ : state) {
        state.PauseTiming();
        IconCache::shared().clear();
        window.grid->setContentOffset(QPoint(0, 0));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        window.showCategory();
    }
    int own = 0, shown = 0;
    for (platform::CollectionViewItem* item : window.grid->visibleItems()) {
        ++shown;
        own += static_cast<AppCollectionViewItem*>(item)->showsDefaultIcon() ? 0 : 1;
    }
    state.counters["items_shown"] = shown;
    state.counters["own_icons_shown"] = own;
}

// One frame of scrolling by a screen, among screens whose icons are cached.
void BM_ScrollOneScreenCached(benchmark::State& state)
{
    Window window(writeCollection(dataFolder().path(), appCount));
    window.showCategory();
    const int screen = window.screenHeight();
    for (int i = 0; i < 3; ++i) { // the three screens the frames move between
        window.grid->setContentOffset(QPoint(0, i * screen));
        window.view->repaint();
        IconCache::shared().waitForDecoding();
    }
    int step = 0;
    for (auto _ : state) {
        const int i = ++step % 4; // 1, 2, 3 (= 1 back), 0
        window.grid->setContentOffset(QPoint(0, (i == 3 ? 1 : i) * screen));
        window.view->repaint();
    }
    state.counters["pending_decodes"] = IconCache::shared().pendingCount();
}

// A child process runs the memory run alone; the parent runs the figures. The heap is set up
// as the program's main() sets it up.
const bool registered = [] {
    platform::setUpProcessHeap(); // as the program's main() does
    if (!qEnvironmentVariableIsEmpty(childModeVariable)) {
        benchmark::RegisterBenchmark("BM_MemoryRun", BM_MemoryRun)->Iterations(1)->Unit(benchmark::kMillisecond);
        return true;
    }
    benchmark::RegisterBenchmark("BM_FirstScreenWithIcons", BM_FirstScreenWithIcons)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ScrollOneScreenCached", BM_ScrollOneScreenCached)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PrivateMemory", BM_PrivateMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
