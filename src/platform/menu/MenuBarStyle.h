#pragma once
// The styles of our widgets.
// - The program's style is the application's own kind, except that the icons the first window
//   asks for (a menu bar's overflow button, the title bar's zoom button) are read straight as
//   the PNGs they are: the standard style reads them in a way that loads and asks every image
//   plug-in (GIF, ICO, JPEG, SVG, ...) first, tens of milliseconds of every start. They are
//   read when first drawn: every menu bar asks for its overflow button's icon as it is made,
//   and most never show that button.
// - The style of our windows' menu bars is the program's style, except that pressing and
//   releasing Alt alone leaves the keyboard where it is instead of moving it into the menu bar.
//   Alt held alone is a gesture of the program's own (an edit mode), and Alt with a letter
//   still opens a menu by its mnemonic.
class QStyle;

namespace platform {

// Makes the program's style the application's; called before the first window is made.
void installProgramStyle();

// One style shared by every menu bar, made on first use; owned by the application.
QStyle* menuBarStyle();

} // namespace platform
