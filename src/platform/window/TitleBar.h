#pragma once
// Our own title bar, for windows that put controls into it (Window::setTitleBar makes the
// window undecorated and shows the bar at its top).
//
// The close, minimise and maximise buttons sit where the desktop puts them (WindowButtonLayout.h;
// minimise, maximise and close on the right unless the desktop says otherwise), drawn from the
// icon theme ("window-close", "window-minimize", "window-maximize", "window-restore" while
// maximised; symbolic ones in the bar's text colour) or, where the theme has none, drawn by
// the bar itself, with a backdrop while the pointer is over a button and a stronger one while it
// is pressed. Left accessories follow the buttons on the left edge (in the order added); right
// accessories stand before the buttons on the right edge (the first added outermost on the
// left). The title is centred on the whole bar, shown as plain text and elided when space is
// short; it follows the window's title.
//
// Dragging the bar where there is no control moves the window (WindowDrag.h); a double click
// there does what the maximise button does. The buttons send the window's `performClose`,
// `performMiniaturize` and `performZoom`, so closing asks the window's close handler first.
//
// Transparent (`setAppearsTransparent`): the bar paints no background of its own, so the
// window's background colour shows through it; otherwise it fills with the palette's window
// colour.
#include "platform/window/WindowButtonLayout.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class QAbstractButton;
class QHBoxLayout;
class QLabel;

namespace platform {

class Window;
class WindowButtonIcons;
class WindowDrag;

class TitleBar : public QWidget {
    Q_OBJECT
public:
    using ButtonKind = WindowButton;
    enum class Side { Left, Right };

    // The buttons take the desktop's layout, or `layout` when given.
    explicit TitleBar(QWidget* parent = nullptr, std::optional<WindowButtonLayout> layout = std::nullopt);
    ~TitleBar() override;

    // Called by Window::setTitleBar.
    void setWindow(Window* window);

    QAbstractButton* standardWindowButton(ButtonKind kind) const;

    QString title() const;
    bool isTitleVisible() const { return m_titleVisible; }
    void setTitleVisible(bool visible);
    QLabel* titleLabel() const { return m_title; }

    bool appearsTransparent() const { return m_transparent; }
    void setAppearsTransparent(bool transparent);

    // Accessories: widgets shown in the bar (the bar takes ownership); removing hands the widget
    // back unparented and hidden.
    void addAccessory(QWidget* accessory, Side side);
    void removeAccessory(QWidget* accessory);
    QList<QWidget*> accessories(Side side) const;
    // A widget in the middle of the bar, where the title would be (the bar takes ownership);
    // setting another, or none, hands the former one back unparented and hidden.
    void setCenterAccessory(QWidget* accessory);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void placeTitle();
    void updateTitle();

    QPointer<Window> m_window;
    QHBoxLayout* m_row = nullptr;
    QHBoxLayout* m_left = nullptr;  // left accessories
    QHBoxLayout* m_right = nullptr; // right accessories
    QAbstractButton* m_buttons[3] = {};
    QLabel* m_title = nullptr;
    QList<QPointer<QWidget>> m_leftAccessories;
    QList<QPointer<QWidget>> m_rightAccessories;
    QPointer<QWidget> m_center;
    WindowDrag* m_drag = nullptr;
    std::unique_ptr<WindowButtonIcons> m_icons;
    bool m_titleVisible = true;
    bool m_transparent = false;
};

} // namespace platform
