// The browser window's own title bar: transparent, over the coloured title-bar background,
// with the video button at its right end.
#include "browser/WebBrowserWindow.h"

#include "browser/TitleBarColors.h"
#include "browser/WebBrowserTitleBarBackground.h"
#include "platform/window/Appearance.h"
#include "platform/window/TitleBar.h"

#include <QAbstractButton>

void WebBrowserWindow::setUpTitleBar()
{
    auto* bar = new platform::TitleBar;
    setTitleBar(bar);
    bar->setAppearsTransparent(true);
    // Light title text on the dark colours most pages get.
    platform::setAppearance(bar, platform::Appearance::Dark, browser::InitialTitleBarColor.toQColor());
    m_titleBarBackground = new WebBrowserTitleBarBackground(bar);
    m_titleBarBackground->lower();
    m_titleBarBackground->show();
    auto* accessory = new QWidget;
    accessory->setFixedSize(32, 22);
    videoButton()->setParent(accessory);
    bar->addAccessory(accessory, platform::TitleBar::Side::Right);
}

void WebBrowserWindow::setLightTitleBarAppearance()
{
    platform::setAppearance(this, platform::Appearance::Light, Qt::white);
    if (platform::TitleBar* bar = titleBar())
        platform::setAppearance(bar, platform::Appearance::Light, Qt::white);
    m_lightAppearance = true;
}
