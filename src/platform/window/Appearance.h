#pragma once
// Light or dark look of one window: its palette, so that the standard widgets inside it (the
// menu bar, line edits, buttons, labels without an own colour) read well on the window's own
// background. The application palette stays as the desktop set it (pop-up menus and dialogs
// keep it), but for selections: see makeSelectionsReadable.
class QColor;
class QPalette;
class QWidget;

namespace platform {

enum class Appearance { Light, Dark };

// The palette of `appearance` on `background`: the desktop's palette with the window colour
// replaced; a dark appearance also gets light text and dark fields.
QPalette paletteFor(Appearance appearance, const QColor& background);
// The appearance whose text reads best on `background` (the larger contrast of its text colour).
Appearance readableAppearanceOn(const QColor& background);
void setAppearance(QWidget* window, Appearance appearance, const QColor& background);

// A panel, form or alert takes the look of the window it serves (`owner`'s window): its palette
// now, and again whenever that window's palette changes (a new theme while both are open). A
// second call binds it to another owner; none gives it back the desktop's palette.
void followAppearanceOf(QWidget* window, QWidget* owner);

// Selected text must read on its selection (4.5:1): where the desktop's highlight is too close to
// its highlighted text (Fusion's blue under white text is 3.7:1), the highlight is darkened, or
// lightened under dark text, keeping its hue. For one palette, and for the application's.
void makeSelectionReadable(QPalette& palette);
void makeSelectionsReadable();

} // namespace platform
