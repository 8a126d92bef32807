#include "shell/FirstPaintReport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace shell {

namespace {

class FirstPaintWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_reported || event->type() != QEvent::Paint)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->window()->inherits("MainWindow"))
            return false;
        m_reported = true;
        // After this pass the painted window has reached the screen.
        QMetaObject::invokeMethod(
            this,
            [this] {
                timespec now{};
                clock_gettime(CLOCK_REALTIME, &now);
                std::fprintf(stderr, "mavu-first-paint %lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
                std::fflush(stderr);
                QCoreApplication::instance()->removeEventFilter(this);
                deleteLater();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    bool m_reported = false;
};

} // namespace

void reportFirstPaintIfAsked()
{
    if (qEnvironmentVariableIsEmpty("MAVU_REPORT_FIRST_PAINT") || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(new FirstPaintWatcher);
}

} // namespace shell
