// What a person feels when the program starts: from exec of the program to the first painted
// collection window, for a collection of 10,000 apps with 256 x 256 PNG icons in one category,
// on an X server (Xvfb of its own with openbox, or the display MAVU_BENCH_DISPLAY names). The
// program reports the moment of its first paint when MAVU_REPORT_FIRST_PAINT is set; each run
// starts it afresh in a throw-away home of its own (after a run that warms the file cache) and
// ends it once it has painted. The program is build/mavu beside this benchmark, or MAVU_BINARY.
#include "model/App.h"
#include "model/Category.h"
#include "model/CollectionModel.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/BenchIcon.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

using namespace platform;

using bench::makeIcon;

namespace {

double realNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct Fixture {
    QTemporaryDir dir;
    QString collection;
    QString display;
    QString binary;
    std::unique_ptr<QProcess> server;
    std::unique_ptr<QProcess> windowManager;
    QString error;

    Fixture()
    {
        QList<QByteArray> icons;
        for (int i = 0; i < 16; ++i)
            icons << makeIcon(i);
        ManagedObjectContext c(CollectionModel::shared());
        Category* all = c.insertNew<Category>();
        all->setName(QStringLiteral("Everything"));
        for (int i = 0; i < 10000; ++i) {
            App* a = c.insertNew<App>();
            a->setTitle(QStringLiteral("Application %1").arg(i));
            a->setPath(QStringLiteral("/usr/share/applications/app%1.desktop").arg(i));
            a->setIcon(icons[i % icons.size()]);
            all->apps().append(a);
        }
        collection = dir.filePath(QStringLiteral("big.mavulibrary"));
        if (!c.saveAs(collection, StoreType::Sqlite)) {
            error = QStringLiteral("cannot write the collection");
            return;
        }
        binary = qEnvironmentVariable("MAVU_BINARY",
                                      QCoreApplication::applicationDirPath() + QStringLiteral("/../mavu"));
        if (!QFileInfo(binary).isExecutable()) {
            error = QStringLiteral("no program at ") + binary;
            return;
        }
        display = qEnvironmentVariable("MAVU_BENCH_DISPLAY");
        if (display.isEmpty())
            startServer();
    }

    ~Fixture()
    {
        for (auto* process : {windowManager.get(), server.get()})
            if (process && process->state() != QProcess::NotRunning) {
                process->terminate();
                process->waitForFinished(3000);
            }
    }

    void startServer()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            error = QStringLiteral("Xvfb is missing");
            return;
        }
        int number = 600 + int(QCoreApplication::applicationPid() % 300);
        while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            ++number;
        display = QStringLiteral(":%1").arg(number);
        server = std::make_unique<QProcess>();
        server->start(xvfb, {display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1440x900x24"),
                             QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QElapsedTimer timer;
        timer.start();
        while (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) && timer.elapsed() < 10000)
            server->waitForFinished(20);
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (!openbox.isEmpty()) {
            windowManager = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DISPLAY"), display);
            windowManager->setProcessEnvironment(env);
            windowManager->start(openbox, {});
            windowManager->waitForStarted();
        }
    }

    // Seconds from the start of the program to its first paint; negative when it never painted.
    // `cpu` gets the processor time the program had used by then.
    double run(double* cpu = nullptr)
    {
        static int runs = 0;
        const QString home = dir.filePath(QStringLiteral("run%1").arg(++runs));
        for (const char* folder : {"home", "config", "data", "state", "cache", "runtime"})
            QDir(home).mkpath(QString::fromLatin1(folder));
        QFile::setPermissions(home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcess program;
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        env.insert(QStringLiteral("HOME"), home + QStringLiteral("/home"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/state"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("MAVU_REPORT_FIRST_PAINT"), QStringLiteral("1"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::SeparateChannels);
        const double started = realNow();
        program.start(binary, {collection});
        double painted = -1;
        QByteArray output;
        QElapsedTimer timer;
        timer.start();
        while (painted < 0 && timer.elapsed() < 20000 && program.state() != QProcess::NotRunning) {
            program.waitForReadyRead(50);
            output += program.readAllStandardError();
            const int at = output.indexOf("mavu-first-paint ");
            const int end = at >= 0 ? output.indexOf('\n', at) : -1;
            if (end > at) {
                // "mavu-first-paint <seconds since the epoch> cpu <seconds>"
                const QList<QByteArray> fields = output.mid(at, end - at).split(' ');
                painted = fields.value(1).toDouble();
                if (cpu)
                    *cpu = fields.value(2) == "cpu" ? fields.value(3).toDouble() : -1;
            }
        }
        program.terminate();
        if (!program.waitForFinished(5000)) {
            program.kill();
            program.waitForFinished(2000);
        }
        return painted < 0 ? -1 : painted - started;
    }
};

void BM_ColdStartToFirstPaint(benchmark::State& state)
{
    static Fixture fixture;
    if (!fixture.error.isEmpty()) {
        state.SkipWithError(fixture.error.toLocal8Bit().constData());
        return;
    }
    static const bool warmed = fixture.run() > 0; // the file cache, as a person's second start finds it
    Q_UNUSED(warmed);
    double cpuTotal = 0;
    for (auto _ : state) {
        double cpu = 0;
        const double seconds = fixture.run(&cpu);
        if (seconds < 0) {
            state.SkipWithError("the program painted no collection window");
            return;
        }
        state.SetIterationTime(seconds);
        cpuTotal += cpu;
    }
    // User and system time of the start, which a busy machine stretches less than the wall time.
    state.counters["cpu_ms"] = benchmark::Counter(cpuTotal * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ColdStartToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
