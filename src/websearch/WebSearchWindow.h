#pragma once
// The web search window: a small borderless window that floats above other windows, dark and
// rounded, which can become key although it has no title bar. It goes away as soon as another
// window becomes key (its own completion list never takes key status), and a short while after
// Esc or a search.
#include "platform/window/Window.h"

class WebSearchWindow : public platform::Window {
    Q_OBJECT
public:
    static constexpr double CancelDelay = 0.25;
    static constexpr int CornerRadius = 10;

    explicit WebSearchWindow(QWidget* parent = nullptr);
    // The colour of the window's plate; its completion list takes the same dark look.
    static QColor plateColor() { return QColor(30, 30, 32, 235); }

    bool canBecomeKeyWindow() const override { return true; }
    // The field gives up the focus, then the window goes.
    Q_INVOKABLE void orderOut(QObject* sender = nullptr);
    // Esc, or the end of a search: the field gives up the focus and the window goes 0.25 s later.
    Q_INVOKABLE void cancelOperation(QObject* sender = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void resignKeyWindow();
};
