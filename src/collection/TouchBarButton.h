#pragma once
// The button of every touch-bar item of the program (collection window, grid, search panel,
// browser). It behaves as any push button; its class tells the receiver of its action that the
// sender is a touch-bar button (the application delegate's option actions check for it).
#include <QColor>
#include <QPushButton>

class TouchBarButton : public QPushButton {
    Q_OBJECT
public:
    explicit TouchBarButton(QWidget* parent = nullptr);
    explicit TouchBarButton(const QString& title, QWidget* parent = nullptr);
    QColor bezelColor() const { return m_bezelColor; }
    void setBezelColor(const QColor& color);

private:
    QColor m_bezelColor;
};
