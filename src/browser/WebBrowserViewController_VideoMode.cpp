// Video mode and the title bar's visibility. A browser hides its title bar for good when the
// preference says so, or only while it shows a video site's player page, which also gives the
// window its video frame; leaving the player restores the normal frame.
#include "browser/WebBrowserViewController.h"

#include "browser/BrowserFrames.h"
#include "browser/VideoSites.h"
#include "browser/WebBrowserWindow.h"
#include "kit/Constants.h"
#include "platform/core/Dispatch.h"
#include "platform/core/UserDefaults.h"
#include "platform/dialog/Toasts.h"

#include <QAbstractButton>

namespace {

// Set on the hint toast so that showTitleBarHint can find one already on screen.
constexpr int TitleBarHintIdentifier = 666;
// A longer wait when the window's frame has just changed with the title bar, shorter otherwise.
constexpr double HintDelayAfterFrameChange = 1.0;
constexpr double HintDelay = 0.4;
constexpr double RestoreDelayAfterVideo = 0.1;

bool storedBool(const QString& key)
{
    // Only a stored boolean true counts; a missing key or a value of another type reads as false.
    const QVariant value = platform::UserDefaults::standard().object(key);
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// Once on screen at a time, however many browsers hide their title bars together.
void showTitleBarHint()
{
    platform::Toasts& toasts = platform::Toasts::shared();
    if (toasts.find(TitleBarHintIdentifier))
        return;
    QPointer<platform::Toast> toast
        = toasts.send(QStringLiteral("Window Title Bar is hidden, press Alt to move the window."),
                      QStringLiteral("Browser Title Bar Hidden"), platform::ToastIcon(2), 3);
    if (toast)
        toast->setIdentifier(TitleBarHintIdentifier);
}

} // namespace

bool WebBrowserViewController::isTitleBarVisible() const
{
    // With no window this reads as hidden, so changeColor will then ask for a visible title bar.
    return m_theWindow && m_theWindow->isTitleVisible();
}

void WebBrowserViewController::setTitleBarVisibilityWithHidden(bool hidden, bool updateFrame)
{
    WebBrowserWindow* window = m_theWindow;
    // Returns early when the title bar is already in the asked state, so repeats neither resize
    // the frame nor show the hint again.
    if (!window || window->isTitleVisible() == !hidden)
        return;
    if (updateFrame)
        window->setFrame(browser::frameForTitleBar(window->frame(), hidden), false);
    window->setTitleVisible(!hidden);
    // Video mode hides the bar without the hint; checkVideoModeWithUrl sets m_videoMode before
    // hiding it for this reason.
    if (hidden && !m_videoMode)
        platform::Dispatch::mainAfter(updateFrame ? HintDelayAfterFrameChange : HintDelay, [] { showTitleBarHint(); });
}

void WebBrowserViewController::applyTitleBarPreference()
{
    setTitleBarVisibilityWithHidden(storedBool(BrowserTitleBarHiddenKey()), true);
}

void WebBrowserViewController::changeTitleBarVisibility(QObject*)
{
    applyTitleBarPreference();
}

void WebBrowserViewController::checkVideoModeWithUrl(const QUrl& url)
{
    switch (browser::videoModeChangeFor(m_videoMode, url)) {
    case browser::VideoModeChange::None:
        return;
    case browser::VideoModeChange::Leave: {
        // Leaving clears the autosave name, so the video frame is not kept under it.
        if (m_theWindow)
            m_theWindow->setFrameAutosaveName(QString());
        if (!storedBool(BrowserTitleBarHiddenKey()))
            setTitleBarVisibilityWithHidden(false, false);
        m_videoMode = false;
        // The frame is restored a moment later, and only if the controller still exists by then.
        QPointer<WebBrowserViewController> self = this;
        platform::Dispatch::mainAfter(RestoreDelayAfterVideo, [self] {
            if (self)
                self->restoreBrowserFrame();
        });
        return;
    }
    case browser::VideoModeChange::Enter:
        // The frame is saved before anything changes, so leaving later restores the frame from
        // before the video.
        saveBrowserFrame();
        m_videoMode = true;
        // The flag is already set, so this hides the bar without the hint.
        if (storedBool(BrowserVideoAutoHideTitleBarKey()))
            setTitleBarVisibilityWithHidden(true, false);
        setVideoModeBrowserFrame();
        return;
    }
}

void WebBrowserViewController::updateVideoButtonVisibility(const QUrl& url)
{
    if (m_theWindow)
        m_theWindow->videoButton()->setVisible(browser::showsVideoButton(url));
}
