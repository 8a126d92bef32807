#pragma once
// The rules every window of the program must keep on a real X11 desktop, measured on what the
// X server shows: stacking and focus as the window manager reports them, placement against the
// work area, readability on rendered pixels, no overlapping or cut-off controls, a title of its
// own and the program's icon.
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QWidget>

class X11Desktop;

enum class Rule { Stacking, Focus, WorkArea, NotOnAnother, Contrast, GraphicContrast, Side, Overlap, Clipping, Title, Icon };
QString ruleName(Rule rule);

struct Finding {
    Rule rule;
    QString what;
};

// A visible text of a window and where it is drawn, in screen coordinates.
struct TextArea {
    QPointer<QWidget> widget;
    QRect rect;
    QString text;
};

// The window under check and what it belongs to.
struct Subject {
    QPointer<QWidget> window;
    QPointer<QWidget> owner;      // the window it serves or came in front of, if any
    bool focused = false;         // must hold the keyboard focus
    bool staysAboveOwner = false; // stays above the owner when the person clicks into it
    QPoint ownerClick;            // where the person clicks into the owner (screen coordinates)
    int bottomOverhang = 0;       // how far it may hang below the work area by design
    bool mayCoverAnother = false; // resized by the person's command, not newly placed
    QRegularExpression title;  // the title it must carry (managed windows)
    bool ownColours = false;   // a panel with colours of its own: not on the side of its owner
    QList<TextArea> pageTexts; // the texts of a page of our own in its web view (pageTexts)
};

namespace screenrules {

// The texts of the pages the window's web views show, line by line: for a page of our own (the
// start page, the help, the error page), whose readability is ours to keep. Asks each page
// (waits for its answer).
QList<TextArea> pageTexts(QWidget* window);

// True for windows the window manager frames (not popups, tool tips or menus).
bool isManaged(const QWidget* window);
// The windows of the program on screen now.
QList<QWidget*> visibleWindows();

QList<Finding> checkStacking(X11Desktop& desktop, const Subject& subject);
// A framed window that another window covers in part: what the screen shows there is not its
// own, so its pixels are not measured (the finding is one of stacking).
QList<Finding> checkUncovered(X11Desktop& desktop, const Subject& subject);
QList<Finding> checkPlacement(X11Desktop& desktop, const Subject& subject);
QList<Finding> checkContrast(const QImage& screen, const Subject& subject);
// Controls drawn as pictures without text (icon buttons, scroll-bar handles) stand out from
// what is behind them by 3:1.
QList<Finding> checkGraphics(const QImage& screen, const Subject& subject);
// A panel, form or alert lies on the same side, dark or light, as the window it serves.
QList<Finding> checkSide(const QImage& screen, const Subject& subject);
QList<Finding> checkLayout(const Subject& subject);
// `programIcon`: the picture the window's icon must show.
QList<Finding> checkTitleAndIcon(X11Desktop& desktop, const Subject& subject, const QImage& programIcon);

// The part of `widget` its ancestors leave visible, in screen coordinates.
QRect clippedGlobalRect(const QWidget* widget);
// The texts of a window and their drawn areas.
QList<TextArea> visibleTexts(QWidget* window);
// The contrast between the text in `area` of `screen` and what lies behind it (1 when nothing
// stands out).
double textContrast(const QImage& screen, const QRect& area);
// WCAG relative luminance contrast of two colours.
double contrastRatio(QRgb a, QRgb b);
// The most frequent colour of `area` in `screen`, leaving out `except`.
QRgb mostFrequentColour(const QImage& screen, const QRect& area, const QRect& except = QRect());
// Whether a colour lies on the dark side (white reads better on it than black).
bool isDark(QRgb colour);

} // namespace screenrules
