#include "MenuRoad.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace testsupport {

namespace {

QString plain(const QString& text)
{
    QString out = text;
    return out.remove(QLatin1Char('&'));
}

QAction* child(const QList<QAction*>& actions, const QString& title)
{
    for (QAction* action : actions)
        if (!action->isSeparator() && action->isVisible() && plain(action->text()) == title)
            return action;
    return nullptr;
}

} // namespace

QAction* menuBarAction(QWidget* window, const QStringList& path)
{
    QMenuBar* bar = window ? window->findChild<QMenuBar*>() : nullptr;
    if (!bar || path.isEmpty())
        return nullptr;
    QAction* action = child(bar->actions(), path.first());
    for (qsizetype i = 1; action && i < path.size(); ++i) {
        QMenu* menu = action->menu();
        if (!menu)
            return nullptr;
        Q_EMIT menu->aboutToShow();
        action = child(menu->actions(), path.at(i));
    }
    return action;
}

} // namespace testsupport
