/*
 * Checks one window, the subject, on an X desktop against screen rules. The rules cover stacking
 * and keyboard focus, not being covered, placement inside the work area, and text and graphic
 * contrast read from a screenshot. They also cover a colour side that matches the window served,
 * layout clipping and overlap, and the title and icon the window manager sees. Each check takes
 * the subject plus an X11Desktop for window-manager state or a captured QImage for colours, and
 * returns Findings tagged with a Rule that ruleName labels. Text positions come from per-widget
 * helpers collected by visibleTexts and from web views by pageTexts, all in global coordinates and
 * clipped to what ancestors leave visible. checkStacking may click into the owner window, so it
 * changes the desktop's stacking while it runs.
 */
#include "ScreenRules.h"

#include "X11Desktop.h"
#include "grid/AppCollectionViewItem.h"
#include "inspectors/AppRatingControl.h"
#include "inspectors/TagColorButton.h"
#include "PageScript.h"
#include "platform/collectionview/CollectionViewItem.h"
#include "platform/controls/TokenField.h"
#include "shell/HotKeyRecorder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QToolButton>
#include <QWebEngineView>
#include <algorithm>
#include <cmath>

namespace {

// The lowest ratio, as contrastRatio computes it, that text may have against its background.
constexpr double MinimumContrast = 4.5;
// The lowest ratio for a control drawn without text: a picture button or a scroll bar's handle.
constexpr double MinimumGraphicContrast = 3.0;

QString describe(const QWidget* widget)
{
    // For example "QPushButton#ok", or just the class name when the object has no name.
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QLatin1Char('#') + widget->objectName();
    return name;
}

QString shortText(const QString& text)
{
    const QString line = text.simplified();
    // Whitespace is collapsed first. Text longer than 40 characters keeps 39 and an ellipsis, so a
    // message never quotes more than 40.
    return line.size() > 40 ? line.left(39) + QChar(0x2026) : line;
}

QString rectText(const QRect& r)
{
    // "x,y wxh", for example "10,20 300x40".
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRect globalRect(const QWidget* widget)
{
    // The whole widget on screen, whatever ancestor cuts it off.
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

} // namespace

QRect screenrules::clippedGlobalRect(const QWidget* widget)
{
    QRect rect = globalRect(widget);
    // Intersects with every ancestor up to and including the top-level window, so a 100 px wide
    // child in a 60 px wide parent yields at most 60 px. A window itself keeps its own rectangle
    // unclipped.
    for (const QWidget* parent = widget->parentWidget(); parent && !widget->isWindow(); parent = parent->parentWidget()) {
        rect &= globalRect(parent);
        if (parent->isWindow())
            break;
    }
    return rect;
}

namespace {

using screenrules::clippedGlobalRect;

bool isShown(const QWidget* widget)
{
    // Hidden widgets, and widgets an ancestor clips away entirely, do not count.
    return widget->isVisible() && !clippedGlobalRect(widget).isEmpty();
}

// Content that scrolls: its controls may lie partly outside the view by design.
bool insideScrollingContent(const QWidget* widget)
{
    // True when some ancestor below the window is the viewport of a QAbstractScrollArea; the
    // widget itself being a viewport does not count.
    for (const QWidget* parent = widget->parentWidget(); parent && !parent->isWindow(); parent = parent->parentWidget())
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()))
            if (area->viewport() == parent)
                return true;
    return false;
}

double luminance(QRgb color)
{
    // Relative luminance of an sRGB colour: each channel is linearised, then the three are
    // weighted, so white gives 1 and black 0.
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(color)) + 0.7152 * channel(qGreen(color)) + 0.0722 * channel(qBlue(color));
}

bool elided(const QString& text)
{
    // An ellipsis character or three trailing dots mark text shortened on purpose.
    return text.contains(QChar(0x2026)) || text.endsWith(QStringLiteral("..."));
}

QRect toGlobal(const QWidget* widget, const QRect& local)
{
    // Only the origin moves; the size is kept.
    return QRect(widget->mapToGlobal(local.topLeft()), local.size());
}

void addLabel(QList<TextArea>& out, QLabel* label)
{
    // Labels showing a pixmap, or no text, add nothing.
    if (label->text().isEmpty() || (!label->pixmap().isNull()))
        return;
    // The text area inside the frame, with the label's margin taken off every side.
    const QRect contents = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const QFontMetrics metrics(label->font());
    const QString shown = label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text())
        ? label->text()
        : QString(); // rich text: the widget lays it out itself
    if (shown.isEmpty())
        return;
    // Wrapped text takes the bounding box of its wrapped lines in the contents. A single line
    // takes one line's width and height, placed by the label's alignment. Either result is cut to
    // the label's rectangle.
    QRect drawn = label->wordWrap()
        ? metrics.boundingRect(contents, int(label->alignment()) | Qt::TextWordWrap, shown)
        : QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                              QSize(metrics.horizontalAdvance(shown), metrics.height()), contents);
    out << TextArea{label, toGlobal(label, drawn & label->rect()), shown};
}

void addButton(QList<TextArea>& out, QAbstractButton* button)
{
    const QString text = button->text();
    if (text.isEmpty())
        return;
    // An icon-only tool button shows no text even when it has some.
    if (auto* tool = qobject_cast<QToolButton*>(button))
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            return;
    QString shown = text;
    // Ampersands mark shortcut letters and are not drawn, so "&Open" is measured as "Open".
    shown.remove(QLatin1Char('&'));
    const QFontMetrics metrics(button->font());
    const QSize size(metrics.horizontalAdvance(shown), metrics.height());
    QRect drawn;
    // Check boxes and radio buttons draw their text beside the indicator, left-aligned in the
    // contents rectangle their style reports.
    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = text;
        const QRect contents = button->style()->subElementRect(
            qobject_cast<QCheckBox*>(button) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
        drawn = QStyle::alignedRect(button->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter, size, contents);
    } else {
        QRect contents = button->rect();
        // Other buttons centre the text in the space right of the icon, estimated as the icon
        // width plus 4 px.
        if (!button->icon().isNull()) {
            const int shift = button->iconSize().width() + 4;
            contents.adjust(shift, 0, 0, 0);
        }
        drawn = QStyle::alignedRect(button->layoutDirection(), Qt::AlignCenter, size, contents);
    }
    out << TextArea{button, toGlobal(button, drawn & button->rect()), shown};
}

void addLineEdit(QList<TextArea>& out, QLineEdit* edit)
{
    const QString text = edit->displayText();
    if (text.isEmpty())
        return;
    // The contents are inset by the frame width, the text margins and 2 more px on each side.
    // displayText is measured, so an echo mode's bullets are what counts, and the text is at most
    // the contents wide.
    const int frame = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
    const QMargins margins = edit->textMargins();
    const QRect contents = edit->rect().adjusted(frame + margins.left() + 2, frame + margins.top(),
                                                 -frame - margins.right() - 2, -frame - margins.bottom());
    const QFontMetrics metrics(edit->font());
    const QSize size(qMin(metrics.horizontalAdvance(text), contents.width()), metrics.height());
    const QRect drawn = QStyle::alignedRect(edit->layoutDirection(), edit->alignment(), size, contents);
    out << TextArea{edit, toGlobal(edit, drawn), text};
}

void addItemView(QList<TextArea>& out, QAbstractItemView* view)
{
    QAbstractItemModel* model = view->model();
    if (!model)
        return;
    // Only the rows and columns directly under the root index are visited, not the children of
    // tree items.
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
        for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
            const QModelIndex index = model->index(row, column, view->rootIndex());
            const QString text = index.data(Qt::DisplayRole).toString();
            // Cells holding an index widget are skipped, because that widget is visited on its
            // own.
            if (text.isEmpty() || view->indexWidget(index))
                continue;
            // Cells scrolled out of the viewport come out empty and are dropped.
            QRect cell = view->visualRect(index) & view->viewport()->rect();
            if (cell.isEmpty())
                continue;
            // A decorated cell starts its text past the icon: the view's icon width plus 6, or 22
            // px when the view has no icon size.
            if (!index.data(Qt::DecorationRole).isNull())
                cell.adjust(view->iconSize().width() > 0 ? view->iconSize().width() + 6 : 22, 0, 0, 0);
            // Mapped from the viewport, the coordinates visualRect uses.
            out << TextArea{view, toGlobal(view->viewport(), cell), text};
        }
}

void addMenuBar(QList<TextArea>& out, QMenuBar* bar)
{
    for (QAction* action : bar->actions()) {
        if (!action->isVisible() || action->text().isEmpty())
            continue;
        QString shown = action->text();
        shown.remove(QLatin1Char('&'));
        const QFontMetrics metrics(bar->font());
        // Each visible action's text is centred in the rectangle the bar gives that action.
        const QRect drawn = QStyle::alignedRect(bar->layoutDirection(), Qt::AlignCenter,
                                                QSize(metrics.horizontalAdvance(shown), metrics.height()),
                                                bar->actionGeometry(action));
        out << TextArea{bar, toGlobal(bar, drawn), shown};
    }
}

void addGridItem(QList<TextArea>& out, AppCollectionViewItem* item)
{
    if (!item->showsTitle() || item->shownTitle().isEmpty())
        return;
    const QRect icon = item->iconRect();
    // The title strip starts 2 px under the icon, is inset 2 px on both sides and is 2 px taller
    // than the item's title height.
    const QRect title(2, icon.bottom() + 2, item->width() - 4, item->titleHeight() + 2);
    out << TextArea{item, toGlobal(item, title & item->rect()), item->shownTitle()};
}

// Our own controls that paint their text themselves say where they draw it.
void addHotKeyField(QList<TextArea>& out, HotKeyRecorder* field)
{
    if (!field->displayText().isEmpty())
        out << TextArea{field, toGlobal(field, field->textRect()), field->displayText()};
}

void addTagColorSpot(QList<TextArea>& out, TagColorButton* spot)
{
    if (!spot->shownText().isEmpty())
        out << TextArea{spot, toGlobal(spot, spot->textRect()), spot->shownText()};
}

void addRating(QList<TextArea>& out, AppRatingControl* rating)
{
    // One area per star up to the maximum, each text naming the star and the rating, so a contrast
    // finding says which star failed.
    for (int star = 0; star < AppRatingControl::maximum; ++star)
        out << TextArea { rating, toGlobal(rating, AppRatingControl::starRect(star)),
            QStringLiteral("star %1 of a rating of %2").arg(star + 1).arg(rating->intValue()) };
}

bool isControl(const QWidget* widget)
{
    // A label counts as a control only when it has text; the other kinds count whatever they show.
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return !label->text().isEmpty();
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget)
        || qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QComboBox*>(widget)
        || qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QProgressBar*>(widget)
        || qobject_cast<const platform::TokenField*>(widget) || qobject_cast<const platform::CollectionViewItem*>(widget)
        || qobject_cast<const QAbstractItemView*>(widget);
}

void collectControls(QWidget* widget, QList<QWidget*>& out)
{
    // Walks the tree below a widget: visible non-control widgets are descended into, while
    // controls are recorded and their insides are not. The line edit inside a spin box is
    // therefore not reported apart from it.
    for (QObject* child : widget->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // A control laid wholly outside its shown parent is counted too: it is hidden, not away.
        const bool outsideItsParent = w && !w->isWindow() && w->isVisible() && isControl(w) && isShown(widget)
            && !widget->rect().intersects(w->geometry()) && !insideScrollingContent(w);
        // This test must come before the isShown skip below: such a control is clipped to nothing,
        // so isShown would drop it.
        if (outsideItsParent) {
            out << w;
            continue;
        }
        // Other windows, hidden widgets and widgets clipped away entirely are left out.
        if (!w || w->isWindow() || !isShown(w))
            continue;
        if (isControl(w))
            out << w;
        else
            collectControls(w, out);
    }
}

// The text a control shows cut short (not elided by design), or empty.
QString cutText(QWidget* control)
{
    // Pixmaps, text elided on purpose and rich text are not measured.
    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (!label->pixmap().isNull() || elided(label->text()) || Qt::mightBeRichText(label->text()))
            return {};
        const QRect contents = label->contentsRect();
        const QFontMetrics metrics(label->font());
        if (label->wordWrap()) {
            // Wrapped text is measured at the contents width in a box tall enough never to limit
            // it, and the needed height is compared with the height it has, with 1 px of slack.
            const QRect needed = metrics.boundingRect(QRect(0, 0, contents.width(), 100000),
                                                      int(label->alignment()) | Qt::TextWordWrap, label->text());
            if (needed.height() > contents.height() + 1)
                return QStringLiteral("needs %1 px of height, has %2").arg(needed.height()).arg(contents.height());
        } else if (metrics.horizontalAdvance(label->text()) > contents.width() + 1) {
            return QStringLiteral("needs %1 px of width, has %2")
                .arg(metrics.horizontalAdvance(label->text()))
                .arg(contents.width());
        }
        return {};
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        QString text = button->text();
        text.remove(QLatin1Char('&'));
        if (text.isEmpty() || elided(text))
            return {};
        // Push buttons compare the text width, plus the icon and a 4 px gap, with the width less 4
        // px. Text 80 px wide with a 16 px icon needs 100 px, so a 100 px button reports "needs
        // 100 px of width, has 100".
        const int needed = QFontMetrics(button->font()).horizontalAdvance(text)
            + (button->icon().isNull() ? 0 : button->iconSize().width() + 4);
        if (needed > button->width() - 4)
            return QStringLiteral("needs %1 px of width, has %2").arg(needed).arg(button->width());
    }
    // Controls other than labels and push buttons are never reported here.
    return {};
}

} // namespace

QString ruleName(Rule rule)
{
    // These are the labels used in findings' messages; a value outside the enumeration gives an
    // empty string.
    switch (rule) {
    case Rule::Stacking: return QStringLiteral("stacking");
    case Rule::Focus: return QStringLiteral("focus");
    case Rule::WorkArea: return QStringLiteral("work area");
    case Rule::NotOnAnother: return QStringLiteral("placement");
    case Rule::Contrast: return QStringLiteral("contrast");
    case Rule::GraphicContrast: return QStringLiteral("contrast of a control without text");
    case Rule::Side: return QStringLiteral("side");
    case Rule::Overlap: return QStringLiteral("overlap");
    case Rule::Clipping: return QStringLiteral("clipping");
    case Rule::Title: return QStringLiteral("title");
    case Rule::Icon: return QStringLiteral("icon");
    }
    return {};
}

namespace screenrules {

bool isManaged(const QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    // Popups, tooltips, splash screens and windows that bypass the window manager are not handled
    // by it, and the checks that ask the desktop about frames and stacking skip them.
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen
        && !(window->windowFlags() & Qt::X11BypassWindowManagerHint);
}

QList<QWidget*> visibleWindows()
{
    QList<QWidget*> windows;
    // Visible top-level widgets that have a native window, tooltips excluded.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowHandle() && window->windowType() != Qt::ToolTip)
            windows << window;
    return windows;
}

QList<Finding> checkStacking(X11Desktop& desktop, const Subject& subject)
{
    QList<Finding> findings;
    QWidget* window = subject.window;
    // A subject whose window is gone yields one stacking finding and nothing else.
    if (!window)
        return {{Rule::Stacking, QStringLiteral("the window is gone")}};
    const bool managed = isManaged(window);
    if (subject.focused) {
        // A managed window must be the desktop's active window. An unmanaged one counts as active,
        // and the check then rests on the application's focus widget alone, which must lie in this
        // window.
        const bool focused = managed ? desktop.activeWindow() == window->winId() : true;
        QWidget* focus = QApplication::focusWidget();
        if (!focused || !focus || focus->window() != window)
            findings << Finding{Rule::Focus, QStringLiteral("without the keyboard focus (active window %1, focus in %2)")
                                                 .arg(desktop.activeWindow())
                                                 .arg(focus ? describe(focus->window()) : QStringLiteral("nothing"))};
    }
    QWidget* owner = subject.owner;
    // Stacking against the owner is checked only when both are managed windows.
    if (!managed || !owner || !isManaged(owner))
        return findings;
    auto above = [&] {
        // Above means a higher index in desktop.stacking(); a window missing from the list is
        // never above.
        const QList<quint32> order = desktop.stacking();
        const qsizetype mine = order.indexOf(quint32(window->winId()));
        const qsizetype theirs = order.indexOf(quint32(owner->winId()));
        return mine >= 0 && theirs >= 0 && mine > theirs;
    };
    if (!above()) {
        // The message adds the transient-for window, the owner's id and which of the two hold
        // _NET_WM_STATE_ABOVE, to show what set the order.
        findings << Finding{Rule::Stacking, QStringLiteral("stacked under %1, the window it belongs to (transient for %2, owner %3%4%5)")
                                                .arg(describe(owner))
                                                .arg(desktop.transientFor(quint32(window->winId())))
                                                .arg(owner->winId())
                                                .arg(desktop.hasState(quint32(owner->winId()), "_NET_WM_STATE_ABOVE") ? QStringLiteral(", above") : QString())
                                                .arg(desktop.hasState(quint32(window->winId()), "_NET_WM_STATE_ABOVE") ? QStringLiteral(", itself above") : QString())};
        // No click test runs once the window is already under its owner.
        return findings;
    }
    if (!subject.staysAboveOwner)
        return findings;
    // A click into the window it belongs to brings that one forward; this one stays above it.
    const QPoint point = subject.ownerClick;
    // Nothing is tested without a click point, or with one inside this window's own frame, where
    // the click would hit this window instead.
    if (point.isNull() || desktop.frameRect(window->winId()).contains(point))
        return findings;
    X11Desktop::click(point);
    // Waits for the desktop to settle before reading the order again.
    desktop.settle();
    if (!above())
        findings << Finding{Rule::Stacking, QStringLiteral("went under %1 after a click into it at %2,%3")
                                                .arg(describe(owner))
                                                .arg(point.x())
                                                .arg(point.y())};
    return findings;
}

QList<Finding> checkUncovered(X11Desktop& desktop, const Subject& subject)
{
    QWidget* window = subject.window;
    if (!window || !isManaged(window))
        return {};
    // Windows after this one in the stacking list lie above it. The first whose frame overlaps it
    // by more than 2 px in both directions is reported, and only that one.
    const QList<quint32> order = desktop.stacking();
    const qsizetype mine = order.indexOf(quint32(window->winId()));
    if (mine < 0)
        return {};
    const QRect frame = desktop.frameRect(window->winId());
    for (qsizetype i = mine + 1; i < order.size(); ++i) {
        const QRect other = desktop.frameRect(order.at(i));
        const QRect covered = frame & other;
        if (covered.width() > 2 && covered.height() > 2)
            return {{Rule::Stacking, QStringLiteral("covered at %1 by \"%2\"").arg(rectText(covered), desktop.title(order.at(i)))}};
    }
    return {};
}

QList<Finding> checkPlacement(X11Desktop& desktop, const Subject& subject)
{
    QList<Finding> findings;
    QWidget* window = subject.window;
    if (!window)
        return findings;
    const bool managed = isManaged(window);
    // A managed window uses the frame the window manager drew; an unmanaged one uses Qt's own
    // frame geometry.
    const QRect frame = managed ? desktop.frameRect(window->winId()) : window->frameGeometry();
    // A strip docked at an edge keeps its part of the screen for itself: that part is its own.
    QRect area = desktop.workArea();
    if (managed)
        if (const QRect own = desktop.reservedStrip(window->winId()); !own.isEmpty())
            area = area.united(own);
    // bottomOverhang lets a subject reach that many px below the work area's bottom.
    area.adjust(0, 0, 0, subject.bottomOverhang);
    if (!area.contains(frame))
        findings << Finding{Rule::WorkArea,
                            QStringLiteral("frame %1 outside the work area %2").arg(rectText(frame), rectText(area))};
    // Unmanaged windows, and subjects allowed to cover another, skip the test below.
    if (!managed || subject.mayCoverAnother)
        return findings;
    // Another managed window with the same top-left corner counts as placed on this one, whatever
    // its size.
    for (QWidget* other : visibleWindows()) {
        if (other == window || !isManaged(other))
            continue;
        if (desktop.frameRect(other->winId()).topLeft() == frame.topLeft())
            findings << Finding{Rule::NotOnAnother, QStringLiteral("placed exactly on %1 (\"%2\") at %3,%4")
                                                        .arg(describe(other), other->windowTitle())
                                                        .arg(frame.x())
                                                        .arg(frame.y())};
    }
    return findings;
}

QList<TextArea> visibleTexts(QWidget* window)
{
    QList<TextArea> out;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // The window itself comes first, then all descendants; widgets belonging to another top-level
    // window, such as a child dialog, are skipped below.
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        if ((widget != window && widget->window() != window) || !isShown(widget))
            continue;
        // The first matching cast wins. TagColorButton is tried ahead of QAbstractButton, so a tag
        // spot's own textRect is used even if it is also a button.
        if (auto* label = qobject_cast<QLabel*>(widget))
            addLabel(out, label);
        else if (auto* spot = qobject_cast<TagColorButton*>(widget))
            addTagColorSpot(out, spot);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            addButton(out, button);
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            addLineEdit(out, edit);
        else if (auto* view = qobject_cast<QAbstractItemView*>(widget))
            addItemView(out, view);
        else if (auto* bar = qobject_cast<QMenuBar*>(widget))
            addMenuBar(out, bar);
        else if (auto* item = qobject_cast<AppCollectionViewItem*>(widget))
            addGridItem(out, item);
        else if (auto* field = qobject_cast<HotKeyRecorder*>(widget))
            addHotKeyField(out, field);
        else if (auto* rating = qobject_cast<AppRatingControl*>(widget))
            addRating(out, rating);
    }
    // Only what is really visible of each.
    for (TextArea& area : out)
        area.rect &= clippedGlobalRect(area.widget);
    // Areas under 3 px in width or height after clipping are dropped.
    out.removeIf([](const TextArea& area) { return area.rect.width() < 3 || area.rect.height() < 3; });
    return out;
}

// The script skips blank text and text whose element is hidden, not displayed or nearly
// transparent. It keeps line boxes of at least 3x6 px that touch the viewport.
QList<TextArea> pageTexts(QWidget* window)
{
    // Each line of every text the page shows in its viewport, in the page's own pixels.
    static const QString script = QStringLiteral(R"(
        (() => {
            const lines = [];
            const walker = document.createTreeWalker(document.body || document.documentElement, NodeFilter.SHOW_TEXT);
            for (let node = walker.nextNode(); node; node = walker.nextNode()) {
                const text = node.textContent.trim();
                const element = node.parentElement;
                if (!text || !element)
                    continue;
                const style = getComputedStyle(element);
                if (style.visibility !== 'visible' || style.display === 'none' || Number(style.opacity) < 0.1)
                    continue;
                const range = document.createRange();
                range.selectNodeContents(node);
                for (const r of range.getClientRects())
                    if (r.width >= 3 && r.height >= 6 && r.bottom > 0 && r.right > 0
                        && r.top < innerHeight && r.left < innerWidth)
                        lines.push([r.left, r.top, r.width, r.height, text]);
            }
            return lines;
        })()
    )");
    QList<TextArea> out;
    for (QWebEngineView* view : window->findChildren<QWebEngineView*>()) {
        if (!isShown(view) || !view->page())
            continue;
        // The script returns CSS pixels, and multiplying by the view's zoom gives widget pixels: a
        // box at 100,20 under zoom 1.5 lands at 150,30.
        const double zoom = view->zoomFactor();
        // Waits at most 5 s; a result that is not a list gives no lines.
        const QVariantList lines = testsupport::evaluateInPage(view->page(), script, 5000).toList();
        for (const QVariant& line : lines) {
            const QVariantList l = line.toList();
            // Rows other than the five values the script sends are ignored.
            if (l.size() != 5)
                continue;
            const QRectF rect(l.at(0).toDouble() * zoom, l.at(1).toDouble() * zoom, l.at(2).toDouble() * zoom,
                              l.at(3).toDouble() * zoom);
            // Each line is mapped to the screen and clipped to what shows of the view; lines cut
            // to under 3x6 px are dropped.
            const QRect shown = toGlobal(view, rect.toAlignedRect()) & clippedGlobalRect(view);
            if (shown.width() >= 3 && shown.height() >= 6)
                out << TextArea{view, shown, l.at(4).toString()};
        }
    }
    return out;
}

double contrastRatio(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Ranges from 1:1 for equal colours to 21:1 for black on white, since (1 + 0.05) / (0 + 0.05)
    // = 21. The order of the arguments does not matter.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

double textContrast(const QImage& screen, const QRect& area)
{
    const QRect rect = area & screen.rect();
    // An area wholly off the image gives the lowest ratio, 1.
    if (rect.isEmpty())
        return 1;
    // Every colour in the area is counted with alpha forced opaque, and the most frequent one is
    // taken as the background.
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[screen.pixel(x, y) | 0xff000000];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    // The text's own colour is where its strokes are fully covered: the pixels that stand out
    // most. The single strongest one is passed over, so a stray pixel does not count alone.
    double strongest = 1;
    double second = 1;
    // Each colour fills at most two slots, so one seen twice or more can be both strongest and
    // second. On white, many black pixels give 21 in both slots, so the result is 21. One black
    // pixel and some grey ones of ratio 3 give 21 and then 3, so the result is 3. A single-colour
    // area returns 1.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = contrastRatio(it.key(), background);
        for (int i = 0; i < qMin(it.value(), 2); ++i) {
            if (ratio > strongest) {
                second = strongest;
                strongest = ratio;
            } else if (ratio > second) {
                second = ratio;
            }
        }
    }
    return second;
}

QList<Finding> checkContrast(const QImage& screen, const Subject& subject)
{
    QList<Finding> findings;
    if (!subject.window)
        return findings;
    // The widget texts plus any web page texts stored on the subject.
    for (const TextArea& area : visibleTexts(subject.window) + subject.pageTexts) {
        // A title scrolled almost wholly out of sight (under a strip, past a view's edge) shows
        // no stroke to read.
        if (area.rect.height() < 6)
            continue;
        const double ratio = textContrast(screen, area.rect);
        if (ratio < MinimumContrast)
            findings << Finding{Rule::Contrast, QStringLiteral("\"%1\" (%2) at %3: %4:1")
                                                    .arg(shortText(area.text), describe(area.widget), rectText(area.rect))
                                                    .arg(ratio, 0, 'f', 2)};
    }
    return findings;
}

QRgb mostFrequentColour(const QImage& screen, const QRect& area, const QRect& except)
{
    QHash<QRgb, int> counts;
    // The most frequent opaque colour in the area clipped to the image, leaving out the pixels
    // inside except. An area with no pixels left gives 0, and ties go to whichever colour the hash
    // yields first.
    const QRect rect = area & screen.rect();
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (!except.contains(x, y))
                ++counts[screen.pixel(x, y) | 0xff000000];
    QRgb colour = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            colour = it.key();
        }
    return colour;
}

bool isDark(QRgb colour)
{
    // Dark means nearer black: more contrast against white than against black. Mid grey 128 has a
    // luminance of about 0.216, so it has 3.95:1 against white and 5.3:1 against black, and counts
    // as light.
    return contrastRatio(colour, qRgb(255, 255, 255)) > contrastRatio(colour, qRgb(0, 0, 0));
}

namespace {

// The handle of a scroll bar, in the bar's own coordinates, as its style draws it.
QRect scrollHandle(QScrollBar* bar)
{
    // The option is filled from the bar's current range, position, steps, orientation and
    // direction, so the style places the handle as the bar now stands.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
}

bool isPictureButton(const QAbstractButton* button)
{
    // A button counts as a picture only when it has an icon and is either an icon-only tool button
    // or has no text beyond ampersands and spaces.
    if (button->icon().isNull())
        return false;
    if (const auto* tool = qobject_cast<const QToolButton*>(button); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return true;
    return QString(button->text()).remove(QLatin1Char('&')).trimmed().isEmpty();
}

} // namespace

QList<Finding> checkGraphics(const QImage& screen, const Subject& subject)
{
    QList<Finding> findings;
    QWidget* window = subject.window;
    if (!window)
        return findings;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->window() != window || !isShown(widget))
            continue;
        const QRect shown = clippedGlobalRect(widget);
        // Picture buttons are measured as text is, by the second-strongest colour against the most
        // frequent one, but need only 3:1.
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && isPictureButton(button)) {
            if (shown != globalRect(widget) || shown.width() < 6 || shown.height() < 6)
                continue; // partly out of sight: what shows of it is not the whole picture
            // The picture against what is behind it: the most frequent colour of the button.
            const double ratio = textContrast(screen, shown);
            if (ratio < MinimumGraphicContrast)
                findings << Finding{Rule::GraphicContrast, QStringLiteral("%1 at %2: %3:1")
                                                               .arg(describe(button), rectText(shown))
                                                               .arg(ratio, 0, 'f', 2)};
        } else if (auto* bar = qobject_cast<QScrollBar*>(widget); bar && bar->maximum() > bar->minimum()) {
            // Scroll bars that can scroll: the handle on screen, clipped to what shows of the bar;
            // handles under 4 px are skipped.
            const QRect handle = toGlobal(bar, scrollHandle(bar)) & shown;
            if (handle.width() < 4 || handle.height() < 4)
                continue;
            // The background is the bar's most frequent colour outside the handle. The fill is the
            // handle's most frequent colour with its 1 px border left out.
            const QRgb behind = mostFrequentColour(screen, shown, handle);
            const QRgb drawn = mostFrequentColour(screen, handle.adjusted(1, 1, -1, -1));
            // Its outline counts too: the strongest pixels of the handle against what is behind.
            QHash<QRgb, int> counts;
            // Starts with fill against background. Then any colour reaching three pixels in the
            // handle may raise the ratio; testing for exactly 3 measures each colour once, when
            // its third pixel turns up.
            double strongest = contrastRatio(drawn, behind);
            for (int y = handle.top(); y <= handle.bottom(); ++y)
                for (int x = handle.left(); x <= handle.right(); ++x)
                    if (++counts[screen.pixel(x, y) | 0xff000000] == 3) // a run, not a stray pixel
                        strongest = qMax(strongest, contrastRatio(screen.pixel(x, y) | 0xff000000, behind));
            if (strongest < MinimumGraphicContrast)
                findings << Finding{Rule::GraphicContrast, QStringLiteral("the handle of %1 at %2: %3:1 against #%4")
                                                               .arg(describe(bar), rectText(handle))
                                                               .arg(strongest, 0, 'f', 2)
                                                               .arg(behind & 0xffffff, 6, 16, QLatin1Char('0'))};
        }
    }
    return findings;
}

QList<Finding> checkSide(const QImage& screen, const Subject& subject)
{
    QWidget* window = subject.window;
    QWidget* owner = subject.owner;
    // Needs an owner; a subject with ownColours is exempt from this rule.
    if (!window || !owner || subject.ownColours)
        return {};
    // A top-level window's geometry is its client area in screen coordinates, so this reads the
    // window's own panel from the screenshot.
    const QRgb panel = mostFrequentColour(screen, window->geometry());
    // The window it serves as it draws itself: other windows (a browser) may cover it on screen.
    const QImage ownerDrawn = owner->grab().toImage();
    const QRgb served = mostFrequentColour(ownerDrawn, ownerDrawn.rect());
    // A finding arises only when one colour is dark and the other light.
    if (isDark(panel) == isDark(served))
        return {};
    return {{Rule::Side, QStringLiteral("a %1 window (#%2) beside the %3 %4 (#%5) it serves")
                             .arg(isDark(panel) ? QStringLiteral("dark") : QStringLiteral("light"))
                             .arg(panel & 0xffffff, 6, 16, QLatin1Char('0'))
                             .arg(isDark(served) ? QStringLiteral("dark") : QStringLiteral("light"), describe(owner))
                             .arg(served & 0xffffff, 6, 16, QLatin1Char('0'))}};
}

QList<Finding> checkLayout(const Subject& subject)
{
    QList<Finding> findings;
    QWidget* window = subject.window;
    if (!window)
        return findings;
    QList<QWidget*> controls;
    // Controls in tree order; each pair below is compared once.
    collectControls(window, controls);
    const QRect windowRect = globalRect(window);
    for (int i = 0; i < controls.size(); ++i) {
        QWidget* a = controls.at(i);
        const QRect full = globalRect(a);
        const QRect shown = clippedGlobalRect(a);
        // A control beyond its parent's rectangle, outside scrolling content and not inside an
        // item view, is reported and gets no further checks of its own. Pairs with earlier
        // controls still compare against it.
        if (QWidget* parent = a->parentWidget(); parent && !insideScrollingContent(a)
            && !qobject_cast<QAbstractItemView*>(parent) && !parent->rect().contains(a->geometry())) {
            findings << Finding{Rule::Clipping, QStringLiteral("%1 \"%2\" lies outside its parent %3: %4 of %5")
                                                    .arg(describe(a), shortText(a->property("text").toString()), describe(parent),
                                                         rectText(a->geometry()), rectText(parent->rect()))};
            continue;
        }
        // A part slid out of the window by design shows at most a sliver of itself.
        const bool putAway = shown.width() * 4 < full.width() || shown.height() * 4 < full.height();
        if (!insideScrollingContent(a) && !qobject_cast<QAbstractItemView*>(a->parentWidget()) && !putAway
            && !shown.contains(full))
            findings << Finding{Rule::Clipping, QStringLiteral("%1 \"%2\" cut off: %3 of %4 shown%5")
                                                    .arg(describe(a), shortText(a->property("text").toString()),
                                                         rectText(shown), rectText(full),
                                                         windowRect.contains(full) ? QString() : QStringLiteral(" (outside its window)"))};
        // A token field lays its tokens out in rows: each shows whole, or it can be scrolled to.
        if (auto* tokens = qobject_cast<platform::TokenField*>(a)) {
            // The token field's direct child labels are its tokens; shown ones not wholly inside
            // it are counted.
            int hidden = 0;
            for (auto* token : tokens->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                if (!token->isHidden() && !tokens->rect().contains(token->geometry()))
                    ++hidden;
            if (hidden > 0)
                findings << Finding{Rule::Clipping, QStringLiteral("%1: %2 of its tokens lie outside it, out of reach")
                                                        .arg(describe(a))
                                                        .arg(hidden)};
        }
        const QString cut = cutText(a);
        if (!cut.isEmpty())
            findings << Finding{Rule::Clipping, QStringLiteral("%1 \"%2\" text cut off: %3")
                                                    .arg(describe(a), shortText(a->property("text").toString()), cut)};
        // Each control is paired only with later controls. An overlap needs more than 2 px in both
        // directions of what shows of each.
        for (int j = i + 1; j < controls.size(); ++j) {
            QWidget* b = controls.at(j);
            const QRect overlap = shown & clippedGlobalRect(b);
            if (overlap.width() > 2 && overlap.height() > 2)
                findings << Finding{Rule::Overlap, QStringLiteral("%1 \"%2\" and %3 \"%4\" overlap at %5")
                                                       .arg(describe(a), shortText(a->property("text").toString()),
                                                            describe(b), shortText(b->property("text").toString()),
                                                            rectText(overlap))};
        }
    }
    return findings;
}

// How far two pictures differ, 0 to 255: the mean difference of their channels once both are
// drawn at the same size over a mid grey.
double pictureDifference(const QImage& a, const QImage& b)
{
    // Both pictures are drawn at 32x32 over mid grey, so transparent parts compare against the
    // same colour and their sizes need not match.
    const QSize size(32, 32);
    auto flat = [&](const QImage& image) {
        QImage out(size, QImage::Format_RGB32);
        out.fill(QColor(128, 128, 128));
        QPainter painter(&out);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), size), image);
        return out;
    };
    const QImage x = flat(a);
    const QImage y = flat(b);
    double sum = 0;
    for (int row = 0; row < size.height(); ++row)
        for (int column = 0; column < size.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    // The mean absolute channel difference: identical pictures give 0, and black against white
    // gives 255.
    return sum / (3.0 * size.width() * size.height());
}

QList<Finding> checkTitleAndIcon(X11Desktop& desktop, const Subject& subject, const QImage& programIcon)
{
    QList<Finding> findings;
    QWidget* window = subject.window;
    if (!window || !isManaged(window))
        return findings;
    const QString title = desktop.title(window->winId());
    // The title the window manager sees must match the subject's pattern.
    if (!subject.title.match(title).hasMatch())
        findings << Finding{Rule::Title, QStringLiteral("titled \"%1\", not %2").arg(title, subject.title.pattern())};
    const QImage icon = desktop.icon(window->winId());
    if (icon.isNull())
        findings << Finding{Rule::Icon, QStringLiteral("no icon (_NET_WM_ICON)")};
    else if (pictureDifference(icon, programIcon) > 24)
        findings << Finding{Rule::Icon, QStringLiteral("its icon is not the program's")};
    return findings;
}

} // namespace screenrules
