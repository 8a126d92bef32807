#pragma once
// A touch bar drawn on screen, for people without the hardware: a dark strip showing the views
// of the bar's items in order, spaces as gaps. A popover item's button opens its bar (or, held
// down, its press-and-hold bar) in a small strip of its own just above, closed by its ✕ button,
// Esc or a click elsewhere.
#include <QFrame>
#include <QList>
#include <QPair>
#include <QPointer>

class QHBoxLayout;

namespace platform {

class PopoverTouchBarItem;
class TouchBar;

class TouchBarStrip : public QFrame {
    Q_OBJECT
public:
    explicit TouchBarStrip(QWidget* parent = nullptr);
    ~TouchBarStrip() override;

    TouchBar* touchBar() const { return m_bar; }
    // Shows `bar` (none: empty); follows its customisation.
    void setTouchBar(TouchBar* bar);
    // The popover strip open now, if any.
    TouchBarStrip* openPopover() const { return m_popover; }
    // Opens the popover of `item` (its press-and-hold bar with `pressAndHold`).
    void showPopover(PopoverTouchBarItem* item, bool pressAndHold);
    void closePopover();

private:
    void rebuild();
    void releaseItemViews();

    QPointer<TouchBar> m_bar;
    QHBoxLayout* m_row = nullptr;
    QList<QPointer<QWidget>> m_itemViews;
    QPointer<TouchBarStrip> m_popover;
    QPointer<QFrame> m_popoverFrame;
    QPointer<PopoverTouchBarItem> m_popoverItem;
};

// The entries of a bar's customisation: each allowed identifier with its label, in the allowed
// order.
QList<QPair<QString, QString>> touchBarCustomizationEntries(TouchBar* bar);
// Lets the person choose the bar's items among the allowed ones.
void runTouchBarCustomization(TouchBar* bar, QWidget* parent);

} // namespace platform
