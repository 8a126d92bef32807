// The browser window's own title bar: 22 points high, transparent over the coloured title-bar
// background, with the video button at its right end. Hidden, it leaves its place to the page;
// the window's frame is the browser's to adjust.
#include "browser/WebBrowserWindow.h"

#include "browser/BrowserFrames.h"
#include "browser/TitleBarColors.h"
#include "browser/WebBrowserTitleBarBackground.h"
#include "platform/window/Appearance.h"
#include "platform/window/TitleBar.h"

#include <QAbstractButton>
#include <QHBoxLayout>

void WebBrowserWindow::installTitleBar()
{
    auto* bar = new platform::TitleBar;
    bar->setFixedHeight(int(browser::TitleBarHeight));
    setTitleBar(bar);
    bar->setAppearsTransparent(true);
    // Light title text on the dark colours most pages get.
    platform::setAppearance(bar, platform::Appearance::Dark, browser::InitialTitleBarColor.toQColor());
    m_titleBarBackground = new WebBrowserTitleBarBackground(bar);
    m_titleBarBackground->lower();
    m_titleBarBackground->show();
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
    // The coloured background lies inside the bar and goes with it.
    if (platform::TitleBar* bar = titleBar())
        bar->setVisible(visible);
}

void WebBrowserWindow::setLightTitleBarAppearance()
{
    platform::setAppearance(this, platform::Appearance::Light, Qt::white);
    if (platform::TitleBar* bar = titleBar())
        platform::setAppearance(bar, platform::Appearance::Light, Qt::white);
    m_lightAppearance = true;
}
