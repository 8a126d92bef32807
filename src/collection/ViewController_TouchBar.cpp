// The collection window's touch bar: made on first use (its items: CollectionTouchBar), drawn
// as a strip below the window's bottom bar when the person shows it, its scrubbers reloaded when
// the shown apps change, and the icon-size slider's action.
#include "collection/ViewController.h"

#include "collection/CollectionTouchBar.h"
#include "collection/GridLayout.h"
#include "kit/Utility.h"
#include "platform/core/Application.h"
#include "platform/core/UserDefaults.h"
#include "platform/touchbar/TouchBarStrip.h"
#include "shell/AppDelegate.h"

#include <QBoxLayout>

CollectionTouchBar* ViewController::touchBarController()
{
    if (!m_touchBar) {
        m_touchBar = new CollectionTouchBar(this);
        connect(this, &ViewController::touchBarScrubberReloadRequested, m_touchBar.data(),
                &CollectionTouchBar::reloadAppsScrubber);
    }
    return m_touchBar;
}

platform::TouchBar* ViewController::touchBar()
{
    return touchBarController()->touchBar();
}

platform::TouchBarStrip* ViewController::touchBarStrip() const
{
    return m_touchBarStrip.data();
}

bool ViewController::isTouchBarShown() const
{
    return m_touchBarStrip && !m_touchBarStrip->isHidden();
}

void ViewController::toggleTouchBarShown(QObject*)
{
    if (!m_touchBarStrip) {
        auto* column = qobject_cast<QBoxLayout*>(view()->layout());
        if (!column)
            return;
        m_touchBarStrip = new platform::TouchBarStrip(view());
        m_touchBarStrip->setTouchBar(touchBar());
        m_touchBarStrip->hide();
        column->addWidget(m_touchBarStrip);
    }
    m_touchBarStrip->setVisible(m_touchBarStrip->isHidden());
    if (Utility::shared().isDockMode())
        scrollingDockWithAdd(0, false); // the strip grows the dock strip by its height
}

void ViewController::toggleTouchBarCustomizationPalette(QObject*)
{
    platform::runTouchBarCustomization(touchBar(), view()->window());
}

void ViewController::touchbarSliderValueUpdated(QObject* sender)
{
    auto* slider = qobject_cast<platform::SliderTouchBarItem*>(sender);
    if (!slider)
        return;
    const int step = slider->integerValue();
    if (step == m_userIconSize)
        return;
    const QString key = gridlayout::iconSizeKey(Utility::shared().isDockMode());
    platform::UserDefaults::standard().set(key, step);
    auto* application = platform::Application::existing();
    if (auto* delegate = application ? qobject_cast<AppDelegate*>(application->delegate()) : nullptr)
        delegate->iconsSizeOptionUpdated(sender);
}
