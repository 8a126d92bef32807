// Opening a Markdown document of about 1 MB in a browser window, from the request to the first
// painted page, once the web engine is warm. Target: 300 ms at most. The first painted page is
// the engine's own first contentful paint of the converted page, on the wall clock; the time to
// the whole page parsed and laid out is given beside it ("whole_page_ms"). The page faded in
// over it starts 0.2 s after the conversion, whatever the engine's speed.
//
// The document's emoji need an emoji font (Noto Color Emoji): without one the engine looks for a
// fallback font for every emoji anew and lays the page out ten times slower.
//
// Also prints the memory of the process with that one browser window open, the web engine's
// processes included (the sum of the proportional set sizes of the process tree).
#include "browser/BrowserDocument.h"
#include "browser/WebBrowserViewController.h"
#include "browser/WebBrowserWKWebView.h"
#include "shell/AppDelegate.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <ctime>
#include <unistd.h>

namespace {

AppDelegate* g_delegate = nullptr;

// Runs the event loop until `done` holds or `milliseconds` have passed.
bool waitFor(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}
QString g_document;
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

// Answers the value of `script` once it is not 0 (polled), or 0 after a minute.
double pollScript(WebBrowserViewController* browser, const QString& script)
{
    double value = 0;
    QElapsedTimer timer;
    timer.start();
    while (value == 0 && timer.elapsed() < 60000) {
        bool answered = false;
        browser->webView()->page()->runJavaScript(script, [&](const QVariant& v) {
            value = v.toDouble();
            answered = true;
        });
        waitFor([&] { return answered; }, 60000);
        if (value == 0)
            waitFor([] { return false; }, 5);
    }
    return value;
}

struct Opened {
    BrowserDocument* document = nullptr;
    double firstPaintMs = 0; // from the request to the page's first contentful paint
    double wholePageMs = 0;  // from the request to the whole page parsed and laid out
};

// Opens the document and waits until the whole page is laid out.
Opened openAndWait()
{
    Opened opened;
    const double requested = epochMilliseconds();
    opened.document = qobject_cast<BrowserDocument*>(g_delegate->openBrowserFor(QUrl::fromLocalFile(g_document)));
    WebBrowserViewController* browser = opened.document->browser();
    waitFor([&] { return browser->markdownConverted() && browser->loadingEnded()
                                 && browser->webView()->alphaValue() == 1.0; }, 60000);
    // When the engine first painted text of the page, on the wall clock.
    const double painted = pollScript(browser, QStringLiteral(
        "(function () { var p = performance.getEntriesByName('first-contentful-paint')[0];"
        " return p ? performance.timeOrigin + p.startTime : 0; })()"));
    opened.firstPaintMs = painted > 0 ? painted - requested : -1;
    // The last section's heading is there: the whole page has been written and laid out.
    pollScript(browser, QStringLiteral("document.querySelectorAll('h2').length >= %1 ? 1 : 0").arg(g_headings));
    opened.wholePageMs = epochMilliseconds() - requested;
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

void BM_OpenMarkdownDocument(benchmark::State& state)
{
    double whole = 0;
    for (auto _ : state) {
        const Opened opened = openAndWait();
        state.SetIterationTime(opened.firstPaintMs / 1e3);
        whole += opened.wholePageMs;
        closeDocument(opened.document);
    }
    state.counters["whole_page_ms"] = whole / double(std::max<int64_t>(1, state.iterations()));
}

} // namespace

// One open per repetition: the median tells the usual open, the mean and deviation how much the
// engine's process start-up varies from one open to the next.
BENCHMARK(BM_OpenMarkdownDocument)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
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
    QApplication app(argc, argv);
    AppDelegate delegate;
    g_delegate = &delegate;
    QTemporaryDir folder;
    g_document = folder.filePath(QStringLiteral("notes.md"));
    QFile file(g_document);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(longDocument().toUtf8());
    file.close();

    // Warm the engine up with a first window, and measure the memory with it open.
    const Opened warm = openAndWait();
    waitFor([] { return false; }, 1000);
    std::printf("Memory with one browser window open (PSS of the process and the web engine's processes): %.1f MB\n",
                double(pssOfTree(getpid())) / 1024.0);
    closeDocument(warm.document);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
