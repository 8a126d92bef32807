// The browser window's own title bar: 22 points high, with the video button at its right end.
// Hidden, it leaves its place to the page; the window's frame is the browser's to adjust.
#include "browser/WebBrowserWindow.h"

#include "browser/BrowserFrames.h"
#include "platform/window/TitleBar.h"

#include <QAbstractButton>
#include <QHBoxLayout>

void WebBrowserWindow::installTitleBar()
{
    auto* bar = new platform::TitleBar;
    bar->setFixedHeight(int(browser::TitleBarHeight));
    setTitleBar(bar);
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("VideoButtonHolder"));
    holder->setFixedSize(32, int(browser::TitleBarHeight));
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(videoButton());
    bar->addAccessory(holder, platform::TitleBar::Side::Right);
    videoButton()->hide();
}

bool WebBrowserWindow::isTitleVisible() const
{
    const platform::TitleBar* bar = titleBar();
    return bar && !bar->isHidden();
}

void WebBrowserWindow::setTitleVisible(bool visible)
{
    if (platform::TitleBar* bar = titleBar())
        bar->setVisible(visible);
}
