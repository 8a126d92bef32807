#pragma once
// The title-bar video button of a browser window: the "VideoButton" picture of the program's
// images, a dark plate with a light border and a play sign that reads on a light title bar as on
// a dark one. It draws the picture itself (a plain tool button would draw nothing but its own
// hover panel, a white square over the coloured bar); the pointer over it brightens it.
#include "platform/graphics/Image.h"

#include <QAbstractButton>

class WebBrowserVideoButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit WebBrowserVideoButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    platform::Image m_picture;
    bool m_hovered = false;
};
