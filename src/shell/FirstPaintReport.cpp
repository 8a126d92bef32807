#include "shell/FirstPaintReport.h"

#include "grid/AppCollectionView.h"
#include "grid/AppCollectionViewItem.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace shell {

namespace {

// Every shown item of the window's grid has its own icon (or is known to have none). Checked as
// a paint pass begins: an icon that came before it asked for its item's repaint, which this very
// pass carries out.
bool iconsSettled(QWidget* window)
{
    const AppCollectionView* grid = window->findChild<AppCollectionView*>();
    if (!grid || !grid->isVisible())
        return false;
    const QList<platform::CollectionViewItem*> shown = grid->visibleItems();
    if (shown.isEmpty())
        return grid->numberOfItems() == 0;
    return std::none_of(shown.begin(), shown.end(), [](platform::CollectionViewItem* item) {
        const auto* app = qobject_cast<AppCollectionViewItem*>(item);
        return app && app->awaitsIcon();
    });
}

class FirstPaintWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_reported || event->type() != QEvent::Paint)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->window()->inherits("MainWindow") || !iconsSettled(widget->window()))
            return false;
        m_reported = true;
        // After this pass the painted window has reached the screen.
        QMetaObject::invokeMethod(
            this,
            [this] {
                timespec now{};
                clock_gettime(CLOCK_REALTIME, &now);
                // The processor time of every thread so far, user and system: the cost of the
                // start whatever else the machine is doing.
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                    + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
                std::fprintf(stderr, "mavu-first-paint %lld.%09ld cpu %.3f\n", static_cast<long long>(now.tv_sec),
                             now.tv_nsec, cpu);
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
