#pragma once
// The engine's developer tools for one browser, in a window of their own: titled "Web
// Inspector — " and the inspected page's title, which it follows. The window hides when the
// person closes it and shows the same tools when asked again; the browser that owns it deletes
// it when the browser goes.
#include <QPointer>
#include <QWidget>

class QWebEnginePage;
class QWebEngineView;

class DevToolsWindow : public QWidget {
    Q_OBJECT
public:
    // Tools for `inspected`, whose page (on the same profile) the window makes now.
    explicit DevToolsWindow(QWebEnginePage* inspected);
    ~DevToolsWindow() override;

    // Inspects the element at the point of the page's last context menu.
    void inspectElement();

private:
    void updateTitle();

    QPointer<QWebEnginePage> m_inspected;
    QWebEngineView* m_view = nullptr;
};
