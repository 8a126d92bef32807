#pragma once
// Menus as a person uses them: a window's menu bar opened title by title, a context menu popped
// up by a secondary click, an entry chosen. Each menu on the way opens (so it validates its items
// and fills itself as it does on screen) and closes again afterwards.
#include <QPoint>
#include <QStringList>

class QAction;
class QMenu;
class QWidget;

namespace testsupport {

// The context menu that a secondary click at `point` of `widget` pops up (a scroll area's
// viewport point for a scroll area's viewport); none when nothing pops up.
QMenu* popUpContextMenu(QWidget* widget, QPoint point);

// The entry of `menu` reached through the titles of `path` (a submenu's title, then an entry
// of it, ...), opening each submenu on the way; none when a title is missing. Titles are
// compared as shown, without mnemonic marks.
QAction* menuEntry(QMenu* menu, const QStringList& path);
// The entry of `window`'s menu bar reached through `path` ("App", "Add To", "Work").
QAction* menuBarEntry(QWidget* window, const QStringList& path);

// Chooses the entry: false when it is missing, hidden or disabled. Open menus close afterwards.
bool choose(QAction* entry);
bool chooseInMenu(QMenu* menu, const QStringList& path);
bool chooseInMenuBar(QWidget* window, const QStringList& path);

// The titles of the visible entries of `menu` ("-" for a separator).
QStringList visibleTitles(QMenu* menu);

// Closes every popup menu on screen.
void closePopups();

// The visible entry of `window`'s menu bar reached through `path`; none when a step is
// missing or hidden. The test triggers it as a click would.
QAction* menuBarAction(QWidget* window, const QStringList& path);

} // namespace testsupport
