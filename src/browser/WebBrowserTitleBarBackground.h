#pragma once
// The coloured view behind a browser window's transparent title bar. It shows `color` while its
// visibility is visible and nothing (the clear colour) while hidden, fills its parent (the
// title bar) and lets presses through to it, so a press on it drags the window.
#include "platform/graphics/Color.h"

#include <QWidget>

class WebBrowserTitleBarBackground : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int visibility READ visibility WRITE setVisibility)
    Q_PROPERTY(QColor color READ qColor WRITE setQColor)
public:
    enum Visibility { Visible = 0, Hidden = 1 };

    explicit WebBrowserTitleBarBackground(QWidget* parent = nullptr);

    platform::Color clearColor() const { return platform::Color::clearColor(); }
    int visibility() const { return m_visibility; }
    void setVisibility(int visibility);
    platform::Color color() const { return m_color; }
    void setColor(const platform::Color& color);
    // What is painted now: the colour, or the clear colour while hidden.
    platform::Color shownColor() const;
    void applyColor();

    QColor qColor() const { return m_color.toQColor(); }
    void setQColor(const QColor& color) { setColor(platform::Color::fromQColor(color)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_visibility = Visible;
    platform::Color m_color;
};
