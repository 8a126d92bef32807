#pragma once
// The status bar along the bottom edge of a browser window: its widgets (the address and
// user-agent labels, the progress bar), its position (it hides below the edge, slides in while
// a page loads and while the pointer rests on it), the progress bar driven by a fast timer
// while a page loads, and the address label. It works on its controller's web view and window;
// the controller forwards its status-bar operations here.
//
// Main thread only.
#include <QObject>
#include <cstdint>

class QLabel;
class QWidget;
class WebBrowserProgressIndicator;
class WebBrowserViewController;

class BrowserStatusBar : public QObject {
    Q_OBJECT
public:
    explicit BrowserStatusBar(WebBrowserViewController& controller);

    // Makes the bar's widgets in `view` and places the bar; answers the bar.
    QWidget* make(QWidget* view);
    QWidget* bar() const { return m_bar; }
    WebBrowserProgressIndicator* progressIndicator() const { return m_progressIndicator; }
    QLabel* urlLabel() const { return m_urlLabel; }
    QLabel* userAgentLabel() const { return m_userAgentLabel; }

    // Along the page's bottom edge, at its present position.
    void layout();
    // Moves the bar to `bottom` (points against the bottom edge: nearer 0 shows more of it).
    void setPosition(double bottom);
    // Where the bar is going.
    double target() const { return m_target; }
    bool mouseInside() const { return m_mouseInside; }

    // --- operations (see the controller's names of the same meaning)
    void startLoadingDisplay();
    void endLoadingDisplay();
    void updateLoadingProgression(QObject* timer);
    void mouseEntered();
    void mouseExited();
    void updateStatusBarInfos();

private:
    WebBrowserViewController& m_controller;
    QWidget* m_bar = nullptr;
    QLabel* m_userAgentLabel = nullptr;
    QLabel* m_urlLabel = nullptr;
    WebBrowserProgressIndicator* m_progressIndicator = nullptr;
    // Where the bar is now and where it is going: below the page's edge until a load shows it.
    double m_bottom = -40;
    double m_target = -40;
    uint64_t m_animation = 0;
    bool m_mouseInside = false;
};
