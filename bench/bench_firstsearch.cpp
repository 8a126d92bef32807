// The first keystroke of a typed search after a collection of 100,000 apps has been opened,
// against a later keystroke: the time from the key that starts the search (the third letter)
// to the grid's first screen of results painted, offscreen. Each round is a fresh process of
// this program that opens the collection from its file (as a person's start does), shows a
// category of 500 apps, lets the window settle for a pause, then types "tel", leaves search
// mode as Esc does and types "tel" again: the same text both times, so the two keystrokes do the
// same search. Two kinds of rounds: after a pause of `MAVU_FIRSTSEARCH_PAUSE` seconds (1.0: a
// person looks at the window before typing) and after 0.1 s (a person who types at once).
// Figures per kind: the median of the rounds in wall and in thread processor time, and the
// ratio of each first keystroke to the later one; MAVU_FIRSTSEARCH_ROUNDS sets the rounds (7).
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/CollectionModel.h"
#include "platform/core/Memory.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/BenchIcon.h"
#include "support/ChildRun.h"
#include "support/Median.h"
#include "support/SearchCollection.h"
#include "support/ThreadTime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

constexpr int appCount = 100000;
const char* childVariable = "MAVU_BENCH_FIRSTSEARCH_FILE";
const char* pauseVariable = "MAVU_BENCH_FIRSTSEARCH_ROUND_PAUSE";
const QString typedText = QStringLiteral("tel");

using bench::threadMilliseconds;


// A small icon of its own per app (48 x 48 PNG), so the file stays a few hundred megabytes.
QByteArray smallIcon(int variant)
{
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(QColor::fromHsv((variant * 37) % 360, 160, 220));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.drawEllipse(QRect(8, 8, 32, 32));
    painter.end();
    return bench::pngOf(image);
}

QString writeCollection(const QString& path)
{
    platform::ManagedObjectContext context(CollectionModel::shared());
    QList<QByteArray> icons;
    for (int i = 0; i < 32; ++i)
        icons << smallIcon(i);
    bench::fillSearchCollection(context, appCount, [&icons](int i) { return icons.at(i % icons.size()); });
    return context.saveAs(path, platform::StoreType::Sqlite) ? path : QString();
}

// --- a round (child process)

void waitFor(double seconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < qint64(seconds * 1000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void type(QWidget* grid, QChar c)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(grid, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(grid, &release);
}

int runRound(const QString& path)
{
    platform::ManagedObjectContext context(CollectionModel::shared());
    if (!context.open(path, platform::StoreType::Sqlite))
        return 1;
    ViewController vc;
    vc.setManagedObjectContext(&context);
    QWidget* view = vc.view();
    view->resize(1200, 900);
    view->show();
    const auto categories = context.fetch<Category>(Category::fetchRequest());
    for (Category* category : categories.value_or(QList<Category*>()))
        if (category->name() == QLatin1String("Everything"))
            vc.setCurrentCategory(category);
    vc.refreshAppsForCurrentCategory();
    AppCollectionView* grid = vc.appCollectionView();
    grid->setFocus();
    grid->layoutIfNeeded();
    view->repaint();
    QCoreApplication::processEvents();
    waitFor(qEnvironmentVariable(pauseVariable, QStringLiteral("1.0")).toDouble());

    // One keystroke: the third letter of `text`, from the key to the painted first screen.
    auto keystroke = [&](const QString& text, double* wall, double* cpu) {
        type(grid, text.at(0));
        type(grid, text.at(1));
        QElapsedTimer timer;
        timer.start();
        const double t0 = threadMilliseconds();
        type(grid, text.at(2));
        grid->layoutIfNeeded();
        view->repaint();
        QCoreApplication::processEvents();
        *cpu = threadMilliseconds() - t0;
        *wall = double(timer.nsecsElapsed()) / 1e6;
    };
    double firstWall = 0, firstCpu = 0, laterWall = 0, laterCpu = 0;
    keystroke(typedText, &firstWall, &firstCpu);
    const int found = vc.apps() ? vc.apps()->count() : 0;
    // Esc: the typed text cleared and search mode left, so the next search starts afresh.
    vc.exitSearchMode(nullptr);
    QCoreApplication::processEvents();
    keystroke(typedText, &laterWall, &laterCpu);
    QTextStream(stdout) << "ROUND " << firstWall << ' ' << firstCpu << ' ' << laterWall << ' ' << laterCpu << ' '
                        << found << '\n';
    return 0;
}

using bench::median;

} // namespace

int main(int argc, char** argv)
{
    platform::setUpProcessHeap(); // as the program's main() does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!qEnvironmentVariableIsEmpty(childVariable))
        return runRound(qEnvironmentVariable(childVariable));

    QTextStream out(stdout);
    QTemporaryDir folder;
    const QString path = writeCollection(folder.filePath(QStringLiteral("apps-100000.mavulibrary")));
    if (path.isEmpty()) {
        out << "bench_firstsearch: cannot write the collection\n";
        return 1;
    }
    const int rounds = qEnvironmentVariableIntValue("MAVU_FIRSTSEARCH_ROUNDS") > 0
                           ? qEnvironmentVariableIntValue("MAVU_FIRSTSEARCH_ROUNDS")
                           : 7;
    struct Figures {
        std::vector<double> firstWall, firstCpu, laterWall, laterCpu;
        double found = 0;
    };
    const auto measure = [&](const QString& pause) {
        Figures figures;
        for (int round = 0; round < rounds; ++round) {
            for (const QList<QByteArray>& f :
                 bench::childReport({{childVariable, path}, {pauseVariable, pause}}, "ROUND ")) {
                figures.firstWall.push_back(f.value(1).toDouble());
                figures.firstCpu.push_back(f.value(2).toDouble());
                figures.laterWall.push_back(f.value(3).toDouble());
                figures.laterCpu.push_back(f.value(4).toDouble());
                figures.found = f.value(5).toDouble();
            }
        }
        return figures;
    };
    const Figures settled = measure(qEnvironmentVariable("MAVU_FIRSTSEARCH_PAUSE", QStringLiteral("1.0")));
    const Figures atOnce = measure(QStringLiteral("0.1"));
    if (settled.firstWall.empty() || atOnce.firstWall.empty()) {
        out << "bench_firstsearch: no round finished\n";
        return 1;
    }
    std::vector<double> laterWall = settled.laterWall, laterCpu = settled.laterCpu;
    laterWall.insert(laterWall.end(), atOnce.laterWall.begin(), atOnce.laterWall.end());
    laterCpu.insert(laterCpu.end(), atOnce.laterCpu.begin(), atOnce.laterCpu.end());
    out << "bench_firstsearch: " << appCount << " apps, " << settled.firstWall.size() << " + "
        << atOnce.firstWall.size() << " rounds, \"" << typedText << "\" finds " << settled.found << " apps\n";
    const auto row = [&out](const QString& name, double wall, double cpu) {
        out << QStringLiteral("%1 %2 %3\n").arg(name, -28).arg(wall, 10, 'f', 1).arg(cpu, 10, 'f', 1);
    };
    out << QStringLiteral("%1 %2 %3\n").arg(QStringLiteral("keystroke"), -28).arg(QStringLiteral("wall ms"), 10).arg(QStringLiteral("cpu ms"), 10);
    row(QStringLiteral("first, 1 s after showing"), median(settled.firstWall), median(settled.firstCpu));
    row(QStringLiteral("first, 0.1 s after showing"), median(atOnce.firstWall), median(atOnce.firstCpu));
    row(QStringLiteral("later, same text"), median(laterWall), median(laterCpu));
    out << "first / later: wall " << QString::number(median(settled.firstWall) / median(laterWall), 'f', 2)
        << ", cpu " << QString::number(median(settled.firstCpu) / median(laterCpu), 'f', 2)
        << "; typed at once: wall " << QString::number(median(atOnce.firstWall) / median(laterWall), 'f', 2)
        << ", cpu " << QString::number(median(atOnce.firstCpu) / median(laterCpu), 'f', 2) << '\n';
    return 0;
}
