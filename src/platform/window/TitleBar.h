#pragma once
// Our own title bar, for windows that put controls into it (Window::setTitleBar makes the
// window undecorated and shows the bar at its top).
//
// From left to right: the close, minimise and zoom buttons, the left accessories (in the order
// added), then the right accessories at the far end (the first added outermost on the left).
// The title is centred on the whole bar, shown as plain text and elided when space is short;
// it follows the window's title.
//
// Dragging the bar where there is no control moves the window (WindowDrag.h). The buttons send
// the window's `performClose`, `performMiniaturize` and `performZoom`, so closing asks the
// window's close handler first.
//
// Transparent (`setAppearsTransparent`): the bar paints no background of its own, so the
// window's background colour shows through it; otherwise it fills with the palette's window
// colour.
#include <QList>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QHBoxLayout;
class QLabel;

namespace platform {

class Window;
class WindowDrag;

class TitleBar : public QWidget {
    Q_OBJECT
public:
    enum class ButtonKind { Close, Miniaturize, Zoom };
    enum class Side { Left, Right };

    explicit TitleBar(QWidget* parent = nullptr);
    ~TitleBar() override;

    // Called by Window::setTitleBar.
    void setWindow(Window* window);
    Window* titleBarWindow() const { return m_window; }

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

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void placeTitle();
    void updateTitle();

    QPointer<Window> m_window;
    QHBoxLayout* m_row = nullptr;
    QHBoxLayout* m_left = nullptr;
    QHBoxLayout* m_right = nullptr;
    QAbstractButton* m_buttons[3] = {};
    QLabel* m_title = nullptr;
    QList<QPointer<QWidget>> m_leftAccessories;
    QList<QPointer<QWidget>> m_rightAccessories;
    WindowDrag* m_drag = nullptr;
    bool m_titleVisible = true;
    bool m_transparent = false;
};

} // namespace platform
