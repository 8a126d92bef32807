// The peer of the start-up benchmark: the least a Qt Widgets program does to show a window, one
// label. It reports its first paint as the program does ("first-paint <seconds since the epoch>
// cpu <seconds of processor time so far>" on its standard error, after the painted pass), so
// the two are measured alike.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMetaObject>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace {

class FirstPaintWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_reported || event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        m_reported = true;
        QMetaObject::invokeMethod(
            this,
            [] {
                timespec now{};
                clock_gettime(CLOCK_REALTIME, &now);
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                    + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
                std::fprintf(stderr, "first-paint %lld.%09ld cpu %.3f\n", static_cast<long long>(now.tv_sec),
                             now.tv_nsec, cpu);
                std::fflush(stderr);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    bool m_reported = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FirstPaintWatcher watcher;
    app.installEventFilter(&watcher);
    QLabel label(QStringLiteral("Mavu"));
    label.resize(1200, 800);
    label.show();
    return app.exec();
}
