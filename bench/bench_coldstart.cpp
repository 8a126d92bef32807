// What a person feels when the program starts: from exec to the first collection window painted
// with the apps' own icons, on an X server (Xvfb of its own with openbox, or the display
// MAVU_BENCH_DISPLAY names) with a session bus of its own, measured beside a peer in the same
// run:
//   - "bare Qt label": a Qt Widgets program that shows one label (coldstart_peer), the least
//     a Qt program waits for before its first window;
//   - the program with an empty collection (one category, no apps);
//   - the program with a collection of 10,000 apps with 256 x 256 PNG icons in one category.
// Each is started two ways: a person's daily start, in the home its earlier starts left (a first
// round warms the file cache and leaves each kind the settings, caches and decoded icons a
// first start writes), and a very first start, in a new home of its own every time (no
// settings, no decoded icons on disk yet). All six are started in turn, round after round (the
// order turning each round), so a busy machine weighs on all alike; each start ends once it has
// painted (the program quits as it does when the session ends). Figures, for daily and first
// starts side by side: the median and the lowest wall time per kind, the median processor time
// (user and system) up to the paint, and the ratio of the medians to the peer's started the same
// way in the same run; with the load average before and after.
//
// The program is build/mavu beside this benchmark, or MAVU_BINARY; the peer is coldstart_peer
// beside this benchmark, or MAVU_PEER_BINARY. With MAVU_COMPARE_BINARY, another build of the
// program (an earlier one, say) is started in the same rounds with the same two collections,
// and the mean difference between the two builds' starts of the same round is reported with
// its 95 % interval.
// MAVU_COLDSTART_ROUNDS sets the rounds (15). Pin the run to cores with taskset; the started
// programs inherit it.
#include "model/App.h"
#include "model/Category.h"
#include "model/CollectionModel.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/BenchIcon.h"
#include "support/Median.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sched.h>
#include <vector>

using namespace platform;

namespace {

double realNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

QString writeCollection(const QString& path, int apps)
{
    QList<QByteArray> icons;
    for (int i = 0; i < 16 && apps > 0; ++i)
        icons << bench::makeIcon(i);
    ManagedObjectContext c(CollectionModel::shared());
    Category* all = c.insertNew<Category>();
    all->setName(QStringLiteral("Everything"));
    for (int i = 0; i < apps; ++i) {
        App* a = c.insertNew<App>();
        a->setTitle(QStringLiteral("Application %1").arg(i));
        a->setPath(QStringLiteral("/usr/share/applications/app%1.desktop").arg(i));
        a->setIcon(icons[i % icons.size()]);
        all->apps().append(a);
    }
    return c.saveAs(path, StoreType::Sqlite) ? path : QString();
}

struct Start {
    double seconds = -1; // exec to the reported paint
    double cpu = -1;     // processor time of the started program by then
    QString failure;     // without a paint: how the program ended, and what it said last
};

struct Bench {
    QTemporaryDir dir;
    QString display;
    QString bus; // the session bus's address
    std::unique_ptr<QProcess> server;
    std::unique_ptr<QProcess> windowManager;
    std::unique_ptr<QProcess> busDaemon;

    ~Bench()
    {
        for (auto* process : {busDaemon.get(), windowManager.get(), server.get()})
            if (process && process->state() != QProcess::NotRunning) {
                process->terminate();
                process->waitForFinished(3000);
            }
    }

    bool startServer(QString* error)
    {
        display = qEnvironmentVariable("MAVU_BENCH_DISPLAY");
        if (!display.isEmpty())
            return true;
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            *error = QStringLiteral("Xvfb is missing");
            return false;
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
            QProcess::execute(QStringLiteral("sleep"), {QStringLiteral("0.5")}); // lets it take the screen
        }
        return true;
    }

    // A session bus of its own, as a person's desktop session has (without one, a program that
    // uses D-Bus would try to start one for itself).
    void startBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        busDaemon = std::make_unique<QProcess>();
        busDaemon->start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        QElapsedTimer timer;
        timer.start();
        while (!busDaemon->canReadLine() && timer.elapsed() < 5000)
            busDaemon->waitForReadyRead(50);
        bus = QString::fromLocal8Bit(busDaemon->readLine()).trimmed();
    }

    // Starts `binary` with `arguments` in a fresh home and waits for its paint report.
    // `homeName` names the start's home folder: a new name is a first start, a name used before
    // a start in the home that earlier one left behind.
    Start run(const QString& binary, const QStringList& arguments, const QString& homeName)
    {
        const QString home = dir.filePath(homeName);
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
        if (!bus.isEmpty())
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("MAVU_REPORT_FIRST_PAINT"), QStringLiteral("1"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::SeparateChannels);
        const double started = realNow();
        program.start(binary, arguments);
        Start start;
        QByteArray output;
        QElapsedTimer timer;
        timer.start();
        double painted = -1;
        while (painted < 0 && timer.elapsed() < 20000 && program.state() != QProcess::NotRunning) {
            program.waitForReadyRead(20);
            output += program.readAllStandardError();
            const int at = output.indexOf("first-paint ");
            const int end = at >= 0 ? output.indexOf('\n', at) : -1;
            if (end > at) {
                // "[mavu-]first-paint <seconds since the epoch> cpu <seconds>"
                const QList<QByteArray> fields = output.mid(at, end - at).split(' ');
                painted = fields.value(1).toDouble();
                start.cpu = fields.value(2) == "cpu" ? fields.value(3).toDouble() : -1;
            }
        }
        if (painted < 0) {
            output += program.readAllStandardError();
            if (program.state() != QProcess::NotRunning)
                start.failure = QStringLiteral("no paint reported in 20 s");
            else if (program.exitStatus() == QProcess::CrashExit)
                start.failure = QStringLiteral("it crashed");
            else
                start.failure = QStringLiteral("it ended with exit status %1").arg(program.exitCode());
            const QByteArray said = output.right(2000).trimmed();
            if (!said.isEmpty())
                start.failure += QStringLiteral("; its last words:\n") + QString::fromLocal8Bit(said);
        }
        program.terminate();
        if (!program.waitForFinished(5000)) {
            program.kill();
            program.waitForFinished(2000);
        }
        if (painted > 0)
            start.seconds = painted - started;
        return start;
    }
};

int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : -1;
}

using bench::median;

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QString folder = QCoreApplication::applicationDirPath();
    const QString mavu = qEnvironmentVariable("MAVU_BINARY", folder + QStringLiteral("/../mavu"));
    const QString peer = qEnvironmentVariable("MAVU_PEER_BINARY", folder + QStringLiteral("/coldstart_peer"));
    for (const QString& binary : {mavu, peer})
        if (!QFileInfo(binary).isExecutable()) {
            out << "bench_coldstart: no program at " << binary << '\n';
            return 1;
        }
    const int rounds = qEnvironmentVariableIntValue("MAVU_COLDSTART_ROUNDS") > 0
                           ? qEnvironmentVariableIntValue("MAVU_COLDSTART_ROUNDS")
                           : 15;

    Bench bench;
    QString error;
    const QString empty = writeCollection(bench.dir.filePath(QStringLiteral("empty.mavulibrary")), 0);
    const QString full = writeCollection(bench.dir.filePath(QStringLiteral("big.mavulibrary")), 10000);
    bench.startBus();
    if (empty.isEmpty() || full.isEmpty() || !bench.startServer(&error)) {
        out << "bench_coldstart: " << (error.isEmpty() ? QStringLiteral("cannot write the collections") : error) << '\n';
        return 1;
    }

    struct Kind {
        QString name;
        QString binary;
        QStringList arguments;
        bool first = false; // a first start, in a new home each time
        std::vector<double> seconds, cpu;
    };
    std::vector<Kind> kinds;
    // A person's daily start finds the settings and caches an earlier start left; a first start
    // is in a home of its own.
    for (const bool first : { false, true }) {
        kinds.push_back({ QStringLiteral("bare Qt label"), peer, {}, first, {}, {} });
        kinds.push_back({ QStringLiteral("Mavu, empty collection"), mavu, { empty }, first, {}, {} });
        kinds.push_back({ QStringLiteral("Mavu, 10,000 apps with icons"), mavu, { full }, first, {}, {} });
    }
    const QString other = qEnvironmentVariable("MAVU_COMPARE_BINARY");
    if (!other.isEmpty())
        for (const bool first : { false, true }) {
            kinds.push_back({ QStringLiteral("compared, empty collection"), other, { empty }, first, {}, {} });
            kinds.push_back({ QStringLiteral("compared, 10,000 apps"), other, { full }, first, {}, {} });
        }
    auto homeOf = [&kinds](const Kind& kind, int round) {
        const auto index = &kind - kinds.data();
        return kind.first ? QStringLiteral("kind%1-round%2").arg(index).arg(round + 1)
                          : QStringLiteral("kind%1").arg(index);
    };
    const QString loadBefore = loadAverage();
    for (Kind& kind : kinds)
        bench.run(kind.binary, kind.arguments, homeOf(kind, -1)); // the file cache, and what a first start leaves
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < kinds.size(); ++i) {
            Kind& kind = kinds[(i + size_t(round)) % kinds.size()];
            const Start start = bench.run(kind.binary, kind.arguments, homeOf(kind, round));
            if (start.seconds < 0) {
                out << "bench_coldstart: " << kind.name << (kind.first ? " (first start)" : "")
                    << " painted no window: " << start.failure << '\n';
                return 1;
            }
            kind.seconds.push_back(start.seconds * 1000);
            kind.cpu.push_back(start.cpu * 1000);
        }
    }
    // The peer started daily or first.
    const auto peerMedian = [&kinds, &peer](bool first) {
        const auto kind = std::find_if(
            kinds.begin(), kinds.end(), [&](const Kind& k) { return k.binary == peer && k.first == first; });
        return median(kind->seconds);
    };
    out << "bench_coldstart: exec to the first window painted with its own icons, " << rounds << " interleaved rounds, "
        << usableCores()
        << " usable cores; daily starts (the home an earlier start "
           "left) and first starts (a new home each)\n";
    out << "load average before " << loadBefore << ", after " << loadAverage() << '\n';
    out << QStringLiteral("%1 %2 %3 %4 %5 | %6 %7 %8 %9\n")
               .arg(QStringLiteral("kind"), -30)
               .arg(QStringLiteral("daily ms"), 9)
               .arg(QStringLiteral("min"), 7)
               .arg(QStringLiteral("cpu"), 7)
               .arg(QStringLiteral("x peer"), 7)
               .arg(QStringLiteral("first ms"), 9)
               .arg(QStringLiteral("min"), 7)
               .arg(QStringLiteral("cpu"), 7)
               .arg(QStringLiteral("x peer"), 7);
    const auto columns = [&](const Kind& kind) {
        const double m = median(kind.seconds);
        return QStringLiteral("%1 %2 %3 %4")
            .arg(m, 9, 'f', 1)
            .arg(*std::min_element(kind.seconds.begin(), kind.seconds.end()), 7, 'f', 1)
            .arg(median(kind.cpu), 7, 'f', 1)
            .arg(m / peerMedian(kind.first), 7, 'f', 2);
    };
    for (const Kind& daily : kinds) {
        if (daily.first)
            continue;
        const auto first = std::find_if(
            kinds.begin(), kinds.end(), [&daily](const Kind& k) { return k.first && k.name == daily.name; });
        out << QStringLiteral("%1 %2 | %3\n").arg(daily.name, -30).arg(columns(daily), columns(*first));
    }
    // Two builds differ by a millisecond or two where single starts vary by ten: their starts
    // of the same round are compared, and the mean of those differences given with its 95 %
    // interval (normal approximation). An interval that holds zero shows no difference.
    if (!other.isEmpty()) {
        for (const Kind& mine : kinds) {
            if (mine.binary != mavu)
                continue;
            const QString collection = mine.arguments.value(0);
            const auto theirs = std::find_if(kinds.begin(), kinds.end(), [&](const Kind& k) {
                return k.binary == other && k.first == mine.first && k.arguments.value(0) == collection;
            });
            std::vector<double> differences;
            for (size_t r = 0; r < mine.seconds.size() && r < theirs->seconds.size(); ++r)
                differences.push_back(mine.seconds[r] - theirs->seconds[r]);
            const auto n = double(differences.size());
            if (n < 2)
                continue;
            double mean = 0;
            for (double d : differences)
                mean += d / n;
            double variance = 0;
            for (double d : differences)
                variance += (d - mean) * (d - mean) / (n - 1);
            const double half = 1.96 * std::sqrt(variance / n);
            out << QStringLiteral(
                "%1, %2: this build minus the compared one, same rounds: %3 ms (95 % interval %4 to %5)\n")
                       .arg(mine.name, mine.first ? QStringLiteral("first starts") : QStringLiteral("daily starts"))
                       .arg(mean, 0, 'f', 2)
                       .arg(mean - half, 0, 'f', 2)
                       .arg(mean + half, 0, 'f', 2);
        }
    }
    return 0;
}
