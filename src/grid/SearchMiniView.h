#pragma once
// A small panel of search controls in every collection window. It stays invisible until the
// pointer rests on its area for 0.4 s, then slides its controls in one after another (the last
// first, each 0.1 s after the one before); it fades out 0.5 s after the pointer leaves, at once
// when the pointer leaves before it was shown, and on a click on its background. Coming back
// within the 0.5 s keeps it shown. In a window that is not active it ignores the pointer. While
// shown it takes the keyboard focus; any key gives the focus back to the apps grid. The
// window's `find` action shows or hides it on demand.
//
// Its controls are the panel's child widgets, added by the window; their actions target the
// window's controller.
#include <QPointer>
#include <QWidget>

class ViewController;
namespace platform {
class Timer;
}

class SearchMiniView : public QWidget {
    Q_OBJECT
public:
    static constexpr double ShowDelay = 0.4;
    static constexpr double HideDelay = 0.5;
    static constexpr double SlideStagger = 0.1;
    static constexpr double SlideDuration = 0.35;

    explicit SearchMiniView(QWidget* parent = nullptr);

    ViewController* delegate() const { return m_delegate; }
    void setDelegate(ViewController* delegate) { m_delegate = delegate; }
    bool isDisplayed() const { return m_isDisplayed; }
    // The pending show or hide.
    platform::Timer* timer() const;

    // Slides the controls in and shows the panel.
    Q_INVOKABLE void showView();
    // Fades the panel out and hides the controls.
    Q_INVOKABLE void hideView();
    // The slide-in of one control, beginning after `beginTime` seconds: from 100 points to the
    // left to its place, fading in over the first 0.2 s, done after 0.35 s.
    void translateAnim(QWidget* view, double beginTime);

    // The pointer's arrival and departure and a click on the background, as the window's
    // events deliver them.
    void mouseEntered();
    void mouseExited();
    void mouseDown();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void invalidateTimer();
    void schedule(double delay, void (SearchMiniView::*action)());
    bool pointerCounts() const;
    QList<QWidget*> controls() const;

    QPointer<platform::Timer> m_timer;
    QPointer<ViewController> m_delegate;
    bool m_isDisplayed = false;
    quint64 m_showGeneration = 0;
};
