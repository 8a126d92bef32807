// Opening a Markdown document of about 1 MB in a browser window, once the web engine is warm,
// measured against a peer in the same run: a bare QWebEngineView painting the same converted
// page from a file. A figure in milliseconds says more about the machine's load than about the
// program (the same open took 255 ms on a quiet machine and 1178 ms on a busy one), so the figure
// that counts is the ratio of the program's first paint to the peer's. Target: at most 1.2 times
// the peer, on 2 cores (the benchmark keeps itself and the engine's processes on two cores:
// MAVU_BENCH_CORES sets another number, 0 all of them). Each repetition opens both, in turns
// first, and the medians give the ratio.
//
// The first paint is the engine's own first contentful paint, on the wall clock, from the
// request; the time to the whole page parsed and laid out is given beside it ("whole_page_ms").
// The rest of the page must arrive without holding the main thread more than 16 ms at a time:
// "longest_block_ms" is the longest the main thread's event loop was held between the program's
// first paint and the whole page, as a timer asked every 4 ms finds it (how much later than
// asked its turn came). On a busy machine the loop is held by other processes too: the same
// timer's worst in an idle event loop of the same run, as long as the page took, and the bare
// web view's while its own page arrives, are printed beside it, so what is left over is the
// program's. The longest single event of the program, in wall-clock and in the thread's own
// processor time, and where it went, tell where to look. The load of the machine (the one-minute
// load average) before and after the runs is printed with the ratio: the ratio wants a quiet
// machine too, though far less so than a figure in milliseconds.
//
// The document's emoji need an emoji font (Noto Color Emoji): without one the engine looks for a
// fallback font for every emoji anew and lays the page out ten times slower.
//
// Also prints the memory of the process with that one browser window open, the web engine's
// processes included (the sum of the proportional set sizes of the process tree).
#include "browser/BrowserDocument.h"
#include "browser/WebBrowserViewController.h"
#include "browser/WebBrowserWKWebView.h"
#include "rendering/MarkdownPage.h"
#include "rendering/MavuPlugin.h"
#include "shell/AppDelegate.h"
#include "support/ThreadTime.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <sched.h>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

AppDelegate* g_delegate = nullptr;

// Runs the event loop until `done` holds or `milliseconds` have passed. The thread sleeps
// between events, as the program's does, rather than spinning: on two cores a spinning main
// thread takes the processor from the engine's and delays both the pages and its own turns.
bool waitFor(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    QTimer wake; // asks again every few milliseconds
    wake.start(4);
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}
QString g_document;
QString g_convertedPage; // the document as the program converts it, for the peer
int g_headings = 0;

QString longDocument()
{
    QString text = QStringLiteral("title: Release notes :rocket:\nupdated: 2026-12-14\n\n");
    const QString section = QStringLiteral(
        "## Section %1 :sparkles:\n\n"
        "Some *emphasis*, some **strong** text, `inline code` and a [link](https://example.com/%1) "
        ":smile: :thumbsup: time 10:30:00.\n\n"
        "- first item :white_check_mark:\n- second item with `code`\n- third item :x:\n\n"
        "> A quoted line :bulb: that goes on for a while to make the paragraph longer.\n\n"
        "```\nlet value = %1; // :heart:\n```\n\n");
    for (g_headings = 0; text.size() < 1024 * 1024; ++g_headings)
        text += section.arg(g_headings);
    return text;
}

// The wall clock in milliseconds, as the web engine's performance.timeOrigin counts it.
double epochMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The main thread's events longer than a few milliseconds, with when they began on the wall
// clock: the application object times each event it delivers at the top of the event loop.
struct LongEvent {
    double startMs;
    double durationMs;
    double threadMs; // the main thread's own processor time in it: on a busy machine the wall
                     // clock also counts the time other processes had the processor
    // The class of the object the event went to, and the event's type: where to look first.
    const char* receiver;
    int type;
};
std::vector<LongEvent> g_longEvents;

class WatchedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (m_depth > 0)
            return QApplication::notify(receiver, event);
        ++m_depth;
        // Taken before: the event may delete its receiver (the name itself is static).
        const QEvent::Type type = event->type();
        const char* className = receiver ? receiver->metaObject()->className() : "";
        const double start = epochMilliseconds();
        const double threadStart = bench::threadMilliseconds();
        const bool result = QApplication::notify(receiver, event);
        const double duration = epochMilliseconds() - start;
        if (duration > 4)
            g_longEvents.push_back(
                { start, duration, bench::threadMilliseconds() - threadStart, className, int(type) });
        --m_depth;
        return result;
    }

private:
    int m_depth = 0;
};

// How late the event loop came back to a timer asked every few milliseconds: the time the main
// thread was held, by the program or, on a busy machine, by other processes, whatever did it.
struct LoopLag {
    double fromMs; // the timer's previous turn
    double lagMs; // how much later than asked this turn came
};
std::vector<LoopLag> g_loopLags;

class LoopLagWatch : public QObject {
public:
    static constexpr int IntervalMs = 4;

    LoopLagWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const double now = epochMilliseconds();
            g_loopLags.push_back({ m_last, std::max(0.0, now - m_last - IntervalMs) });
            m_last = now;
        });
        m_last = epochMilliseconds();
        m_timer.start(IntervalMs);
    }

private:
    QTimer m_timer;
    double m_last = 0;
};

// The event loop's longest lag between the two times.
double longestLagBetween(double fromMs, double toMs)
{
    double longest = 0;
    for (const LoopLag& lag : g_loopLags)
        if (lag.fromMs + LoopLagWatch::IntervalMs + lag.lagMs > fromMs && lag.fromMs < toMs)
            longest = std::max(longest, lag.lagMs);
    return longest;
}

// The longest main-thread event that ran between the two times, on the wall clock and in the
// thread's own processor time.
QString g_longestBlockWhere; // the receiver and type of the program's longest block so far
double g_longestBlockWhereMs = 0;

std::pair<double, double> longestEventBetween(double fromMs, double toMs)
{
    std::pair<double, double> longest { 0, 0 };
    for (const LongEvent& event : g_longEvents)
        if (event.startMs + event.durationMs > fromMs && event.startMs < toMs) {
            longest.first = std::max(longest.first, event.durationMs);
            longest.second = std::max(longest.second, event.threadMs);
        }
    return longest;
}

// Notes where the longest of the program's blocks went.
void noteLongestBlockWhere(double fromMs, double toMs)
{
    for (const LongEvent& event : g_longEvents)
        if (event.startMs + event.durationMs > fromMs && event.startMs < toMs
            && event.threadMs > g_longestBlockWhereMs) {
            g_longestBlockWhereMs = event.threadMs;
            g_longestBlockWhere
                = QStringLiteral("%1, event type %2").arg(QLatin1String(event.receiver)).arg(event.type);
        }
}

// Answers the value of `script` once it is not 0 (polled), or 0 after a minute.
double pollScript(QWebEnginePage* page, const QString& script)
{
    double value = 0;
    QElapsedTimer timer;
    timer.start();
    while (value == 0 && timer.elapsed() < 60000) {
        bool answered = false;
        page->runJavaScript(script, [&](const QVariant& v) {
            value = v.toDouble();
            answered = true;
        });
        waitFor([&] { return answered; }, 60000);
        if (value == 0)
            waitFor([] { return false; }, 5);
    }
    return value;
}

// When the engine first painted text of the page, on the wall clock.
double firstContentfulPaint(QWebEnginePage* page)
{
    return pollScript(page,
        QStringLiteral("(function () { var p = performance.getEntriesByName('first-contentful-paint')[0];"
                       " return p ? performance.timeOrigin + p.startTime : 0; })()"));
}

// Waits until the last section's heading is there: the whole page has been written and laid out.
void waitForWholePage(QWebEnginePage* page)
{
    pollScript(page, QStringLiteral("document.querySelectorAll('h2').length >= %1 ? 1 : 0").arg(g_headings));
}

struct Opened {
    BrowserDocument* document = nullptr;
    double firstPaintMs = 0; // from the request to the page's first contentful paint
    double wholePageMs = 0; // from the request to the whole page parsed and laid out
    double restMs = 0; // from the first paint to the whole page
    double longestLagMs = 0; // the event loop's longest lag from the first paint to the whole page
    double longestEventMs = 0; // the longest main-thread event from the first paint to the whole page
    double longestEventThreadMs = 0; // the same, in the main thread's own processor time
};

// Opens the document and waits until the whole page is laid out.
Opened openAndWait()
{
    Opened opened;
    g_longEvents.clear();
    g_loopLags.clear();
    const double requested = epochMilliseconds();
    opened.document = qobject_cast<BrowserDocument*>(g_delegate->openBrowserFor(QUrl::fromLocalFile(g_document)));
    WebBrowserViewController* browser = opened.document->browser();
    waitFor([&] { return browser->markdownConverted() && browser->loadingEnded()
                                 && browser->webView()->alphaValue() == 1.0; }, 60000);
    QWebEnginePage* page = browser->webView()->page();
    const double painted = firstContentfulPaint(page);
    opened.firstPaintMs = painted > 0 ? painted - requested : -1;
    waitForWholePage(page);
    const double whole = epochMilliseconds();
    opened.wholePageMs = whole - requested;
    if (painted > 0) {
        opened.restMs = whole - painted;
        opened.longestLagMs = longestLagBetween(painted, whole);
        std::tie(opened.longestEventMs, opened.longestEventThreadMs) = longestEventBetween(painted, whole);
        noteLongestBlockWhere(painted, whole);
    }
    return opened;
}

struct PeerOpened {
    double firstPaintMs = 0;
    double longestLagMs = 0; // the event loop's longest lag while the rest of the page arrived
    double longestEventThreadMs = 0; // what the engine itself holds the main thread for
};

// The peer: a bare web view of its own loading the converted page from a file.
PeerOpened peerFirstPaint()
{
    g_longEvents.clear();
    g_loopLags.clear();
    QWebEngineView view;
    view.resize(1100, 738);
    const double requested = epochMilliseconds();
    view.load(QUrl::fromLocalFile(g_convertedPage));
    view.show();
    bool loaded = false;
    QObject::connect(view.page(), &QWebEnginePage::loadFinished, &view, [&] { loaded = true; });
    waitFor([&] { return loaded; }, 60000);
    const double painted = firstContentfulPaint(view.page());
    waitForWholePage(view.page());
    PeerOpened opened;
    opened.firstPaintMs = painted > 0 ? painted - requested : -1;
    if (painted > 0) {
        const double whole = epochMilliseconds();
        opened.longestLagMs = longestLagBetween(painted, whole);
        opened.longestEventThreadMs = longestEventBetween(painted, whole).second;
    }
    view.close();
    return opened;
}

void closeDocument(BrowserDocument* document)
{
    document->defaultWindow()->performClose();
    // The closed document deletes itself later: outside an event loop's run that is only when
    // asked, and its page's engine process ends with it before the next open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    waitFor([] { return false; }, 500);
}

qint64 pssOfTree(pid_t root)
{
    // Children of each process, from /proc.
    QHash<pid_t, QList<pid_t>> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const pid_t pid = entry.toInt(&ok);
        if (!ok)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        children[pid_t(fields.value(1).toInt())].append(pid);
    }
    qint64 total = 0;
    QList<pid_t> pending{root};
    while (!pending.isEmpty()) {
        const pid_t pid = pending.takeFirst();
        pending += children.value(pid);
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : rollup.readAll().split('\n'))
            if (line.startsWith("Pss:"))
                total += line.mid(4).trimmed().split(' ').first().toLongLong();
    }
    return total;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// An event loop with nothing to do for `milliseconds`: its longest lag is what the machine's load
// alone holds the main thread for.
double idleLoopLongestLag(double milliseconds)
{
    g_loopLags.clear();
    const double from = epochMilliseconds();
    waitFor([] { return false; }, int(milliseconds));
    return longestLagBetween(from, epochMilliseconds());
}

std::vector<double> g_programPaints;
std::vector<double> g_peerPaints;
double g_longestLag = 0;
double g_peerLongestLag = 0;
double g_idleLongestLag = 0;
double g_longestEvent = 0;
double g_longestEventThread = 0;
double g_peerLongestEventThread = 0;

void BM_OpenMarkdownDocument(benchmark::State& state)
{
    double whole = 0;
    PeerOpened peer;
    double block = 0;
    for (auto _ : state) {
        // Each goes first in turn, so that neither always finds the engine freshly woken.
        const bool peerFirst = g_programPaints.size() % 2 == 1;
        if (peerFirst)
            peer = peerFirstPaint();
        const Opened opened = openAndWait();
        if (!peerFirst)
            peer = peerFirstPaint();
        state.SetIterationTime(opened.firstPaintMs / 1e3);
        whole += opened.wholePageMs;
        block = std::max(block, opened.longestLagMs);
        g_programPaints.push_back(opened.firstPaintMs);
        g_peerPaints.push_back(peer.firstPaintMs);
        g_longestLag = std::max(g_longestLag, opened.longestLagMs);
        g_peerLongestLag = std::max(g_peerLongestLag, peer.longestLagMs);
        g_peerLongestEventThread = std::max(g_peerLongestEventThread, peer.longestEventThreadMs);
        g_longestEvent = std::max(g_longestEvent, opened.longestEventMs);
        g_longestEventThread = std::max(g_longestEventThread, opened.longestEventThreadMs);
        closeDocument(opened.document);
        // As long as the rest of the page took, at most a few seconds.
        g_idleLongestLag = std::max(g_idleLongestLag, idleLoopLongestLag(std::clamp(opened.restMs, 500.0, 4000.0)));
    }
    const double iterations = double(std::max<int64_t>(1, state.iterations()));
    state.counters["whole_page_ms"] = whole / iterations;
    state.counters["peer_ms"] = peer.firstPaintMs;
    state.counters["longest_block_ms"] = block;
}

// The one-minute load average of the machine.
double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().split(' ').value(0).toDouble();
}

// Keeps the process (and the engine's processes it starts, which inherit it) on `cores` of the
// processors it may use; answers how many it runs on.
int keepToCores(int cores)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return 0;
    if (cores <= 0 || cores >= CPU_COUNT(&allowed))
        return CPU_COUNT(&allowed);
    cpu_set_t kept;
    CPU_ZERO(&kept);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &kept);
            ++taken;
        }
    return sched_setaffinity(0, sizeof(kept), &kept) == 0 ? taken : CPU_COUNT(&allowed);
}

} // namespace

// One open of each per repetition: the median tells the usual open, the mean and deviation how
// much the engine's process start-up varies from one open to the next.
BENCHMARK(BM_OpenMarkdownDocument)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    const QByteArray coresAsked = qgetenv("MAVU_BENCH_CORES");
    const int cores = keepToCores(coresAsked.isEmpty() ? 2 : coresAsked.toInt());
    // A world of its own: nothing of the user's profile is read or written.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    qputenv("XDG_STATE_HOME", (home.path() + QStringLiteral("/state")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    WatchedApplication app(argc, argv);
    AppDelegate delegate;
    g_delegate = &delegate;
    LoopLagWatch lagWatch;
    QTemporaryDir folder;
    g_document = folder.filePath(QStringLiteral("notes.md"));
    QFile file(g_document);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    const QString text = longDocument();
    file.write(text.toUtf8());
    file.close();
    // The same page the program makes of the document, for the peer.
    MavuPlugin plugin(QStringLiteral("markdown"));
    const std::optional<QString> converted
        = rendering::renderMarkdownPage(text, QUrl::fromLocalFile(g_document), plugin);
    g_convertedPage = folder.filePath(QStringLiteral("notes.html"));
    QFile page(g_convertedPage);
    if (!converted || !page.open(QIODevice::WriteOnly))
        return 1;
    page.write(converted->toUtf8());
    page.close();

    // Warm the engine up with a first window of each, and measure the memory with the program's open.
    const Opened warm = openAndWait();
    waitFor([] { return false; }, 1000);
    std::printf("Memory with one browser window open (PSS of the process and the web engine's processes): %.1f MB\n",
                double(pssOfTree(getpid())) / 1024.0);
    closeDocument(warm.document);
    peerFirstPaint();

    const double loadBefore = loadAverage();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double loadAfter = loadAverage();
    const double program = median(g_programPaints);
    const double peer = median(g_peerPaints);
    std::printf("First paint of the 1 MB Markdown page: program %.0f ms, bare web view %.0f ms (medians of %zu): "
                "ratio %.2f (target at most 1.20)\n",
        program, peer, g_programPaints.size(), peer > 0 ? program / peer : 0.0);
    std::printf("Longest main-thread block while the rest of the page arrived (the event loop's lag behind a %d ms "
                "timer): program %.1f ms (target at most 16 ms); bare web view %.1f ms; an idle event loop of the same "
                "run %.1f ms\n",
        LoopLagWatch::IntervalMs, g_longestLag, g_peerLongestLag, g_idleLongestLag);
    std::printf("The program's longest single event then: %.1f ms on the wall clock, %.1f ms of the thread's own "
                "processor time (the bare web view's: %.1f ms), in %s\n",
        g_longestEvent, g_longestEventThread, g_peerLongestEventThread, qPrintable(g_longestBlockWhere));
    std::printf("Machine: %d cores used, load average %.1f before and %.1f after the runs (%ld processors online)\n",
        cores, loadBefore, loadAfter, sysconf(_SC_NPROCESSORS_ONLN));
    return 0;
}
