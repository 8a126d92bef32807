#pragma once
// The move pad: a small picture that the web view shows under the pointer while Alt alone is
// held (or the right button is pressed while the left one is down). Pressing on it drags the
// window, which matters when the browser's title bar is hidden; while the pad shows, it follows
// the pointer. It lives in the view that holds the web view.
#include "platform/window/WindowDrag.h"

#include <QImage>
#include <QWidget>
#include <memory>

class WebBrowserPadView : public QWidget {
    Q_OBJECT
public:
    static constexpr int padSize = 50;

    explicit WebBrowserPadView(QWidget* parent = nullptr);
    ~WebBrowserPadView() override;

    // The pad's picture; none draws nothing (the pad still drags the window).
    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    // The "MovePad" picture the web view gives its pad.
    static QImage movePadImage();

    // True exactly when the pad is not hidden (also while it fades).
    bool isPadVisible() const { return !isHidden(); }

    // A press on the pad: a pad that is not hidden and is in a window drags the window.
    // Answers whether a drag began.
    bool mouseDownAt(const QPointF& globalPos);
    // The pointer moved to `globalPos` with the pad showing: the pad follows, centred under it.
    void followPointer(const QPointF& globalPos);
    // While we move the window ourselves (where the window manager cannot).
    bool isDraggingWindow() const { return m_drag && m_drag->isDragging(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_image;
    std::unique_ptr<platform::WindowDrag> m_drag;
};
