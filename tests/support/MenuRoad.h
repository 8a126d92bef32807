#pragma once
// The road a person takes through a window's menu bar: opens each menu along `path` (its titles,
// mnemonics ignored; the menus validate their items as they open) and answers the last item's
// action, which the test triggers as a click would; none when a step is missing or hidden.
#include <QStringList>

class QAction;
class QWidget;

namespace testsupport {

QAction* menuBarAction(QWidget* window, const QStringList& path);

} // namespace testsupport
