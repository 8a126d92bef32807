#pragma once
// A browser window and its controller.
//
// Closing is not plain: a window in video mode first goes back in its history, and a window
// that was opened automatically for a video plays a closing curtain and closes 2 seconds later.
// A close that goes ahead hides the browser's own developer-tools windows, tears the page
// down, closes the window (and so its document) and lets the collection windows come back when
// no other browser is left.
//
// Files: WebBrowserWindow.cpp (the window, closing, the controller), WebBrowserWindow_TitleBar.cpp
// (the own title bar and its coloured background).
#include "platform/window/Window.h"
#include "platform/window/WindowController.h"

#include <optional>

class QAbstractButton;
class WebBrowserTitleBarBackground;
class WebBrowserViewController;

class WebBrowserWindow : public platform::Window {
    Q_OBJECT
    Q_PROPERTY(bool openedAutomatically READ openedAutomatically WRITE setOpenedAutomatically)
public:
    explicit WebBrowserWindow(QWidget* parent = nullptr);

    bool openedAutomatically() const { return m_openedAutomatically; }
    void setOpenedAutomatically(bool automatically) { m_openedAutomatically = automatically; }
    // The hidden title-bar button that plays the page's video in full screen, made on first use.
    QAbstractButton* videoButton();
    // Width over content height, computed on first read and then kept until set.
    double ratio();
    void setRatio(double ratio) { m_ratio = ratio; }

    WebBrowserViewController* browserViewController() const;

    // Runs the closing behaviour above; answers true when the window may close now.
    bool shouldCloseBrowser();
    Q_INVOKABLE void centerWindowOnScreen(QObject* sender = nullptr);

    // --- title bar (WebBrowserWindow_TitleBar.cpp): the window's own, 22 points high, holding
    // the video button; hidden, the page takes its place.
    bool isTitleVisible() const;
    void setTitleVisible(bool visible);
    // title-bar colour (WebBrowserWindow_TitleBar.cpp): the coloured view behind the title bar,
    // and the light appearance a Markdown document gives the window for good
    WebBrowserTitleBarBackground* titleBarBackground() const { return m_titleBarBackground; }
    void setLightTitleBarAppearance();
    bool hasLightAppearance() const { return m_lightAppearance; }

protected:
    void windowWillClose() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void installTitleBar();

    bool m_openedAutomatically = false;
    QAbstractButton* m_videoButton = nullptr;
    std::optional<double> m_ratio;
    // title-bar colour
    WebBrowserTitleBarBackground* m_titleBarBackground = nullptr;
    bool m_lightAppearance = false;
};

class WebBrowserWindowController : public platform::WindowController {
    Q_OBJECT
public:
    explicit WebBrowserWindowController(QObject* parent = nullptr);
    ~WebBrowserWindowController() override;

    bool windowShouldClose() override;
    // Window level from "BrowserFloatOnTop": one below floating when true, else normal.
    Q_INVOKABLE void floatOnTop(QObject* notification = nullptr);

protected:
    void loadWindow() override;
    void windowDidLoad() override;
};
