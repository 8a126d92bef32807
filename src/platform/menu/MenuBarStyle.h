#pragma once
// The style of our windows' menu bars: the application's style, except that pressing and
// releasing Alt alone leaves the keyboard where it is instead of moving it into the menu bar.
// Alt held alone is a gesture of the program's own (an edit mode), and Alt with a letter
// still opens a menu by its mnemonic.
class QStyle;

namespace platform {

// One style shared by every menu bar, made on first use; owned by the application.
QStyle* menuBarStyle();

} // namespace platform
