/*
 * Walks Qt menus by their shown titles. menuEntry and menuBarEntry follow a path of titles to an
 * action, popping up each menu on the way. choose triggers the action and closes every popup.
 */
#include "MenuRoad.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>

namespace testsupport {

namespace {

QString shownTitle(const QAction* action)
{
    QString text = action->text();
    text.replace(QStringLiteral("&&"), QStringLiteral("\u0001"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\u0001"), QStringLiteral("&"));
    return text;
}

QAction* findAction(const QList<QAction*>& actions, const QString& title)
{
    for (QAction* action : actions)
        if (!action->isSeparator() && shownTitle(action) == title)
            return action;
    return nullptr;
}

// Shows `menu` as a popup, as opening it on screen does (it validates and fills itself).
void open(QMenu* menu)
{
    if (!menu->isVisible())
        menu->popup(QPoint(10, 10));
}

} // namespace

QMenu* popUpContextMenu(QWidget* widget, QPoint point)
{
    // Earlier popups are closed first, so the active popup found afterwards is the one this event
    // opened.
    closePopups();
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, widget->mapToGlobal(point));
    QCoreApplication::sendEvent(widget, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QAction* menuEntry(QMenu* menu, const QStringList& path)
{
    if (!menu || path.isEmpty())
        return nullptr;
    open(menu);
    QAction* action = findAction(menu->actions(), path.first());
    if (!action || path.size() == 1)
        return action;
    // Recurses with the rest of the path; an entry without a submenu passes null, which ends the
    // walk with null.
    return menuEntry(action->menu(), path.mid(1));
}

QAction* menuBarEntry(QWidget* window, const QStringList& path)
{
    QMenuBar* bar = window ? window->findChild<QMenuBar*>() : nullptr;
    if (!bar || path.isEmpty())
        return nullptr;
    QAction* top = findAction(bar->actions(), path.first());
    if (!top || path.size() == 1)
        return top;
    return menuEntry(top->menu(), path.mid(1));
}

bool choose(QAction* entry)
{
    // An entry that carries a submenu counts as unusable, so a path must end on a leaf entry.
    const bool usable = entry && entry->isVisible() && entry->isEnabled() && !entry->menu();
    if (usable)
        entry->trigger();
    // Popups close even when nothing was triggered, so a failed choice leaves no menu open for the
    // next step.
    closePopups();
    return usable;
}

bool chooseInMenu(QMenu* menu, const QStringList& path)
{
    return choose(menuEntry(menu, path));
}

bool chooseInMenuBar(QWidget* window, const QStringList& path)
{
    return choose(menuBarEntry(window, path));
}

QStringList visibleTitles(QMenu* menu)
{
    QStringList titles;
    if (!menu)
        return titles;
    for (QAction* action : menu->actions())
        if (action->isVisible())
            titles << (action->isSeparator() ? QStringLiteral("-") : shownTitle(action));
    return titles;
}

void closePopups()
{
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

QAction* menuBarAction(QWidget* window, const QStringList& path)
{
    QAction* entry = menuBarEntry(window, path);
    return entry && entry->isVisible() ? entry : nullptr;
}

} // namespace testsupport
