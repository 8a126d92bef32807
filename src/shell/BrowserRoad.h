#pragma once
// Where the shell sends the addresses it shows in a browser: web links and the Open URL Service
// (a new browser window), and video links (a window opened for videos, reused by the next one).
#include <QUrl>

namespace shell {

class BrowserRoad {
public:
    virtual ~BrowserRoad() = default;
    // Opens `url` (a web address or a local document) in a new browser window.
    virtual void openBrowserFor(const QUrl& url) = 0;
    // Loads `url` into the first window opened for videos (a new one when there is none, or when
    // `create`), in full screen or not.
    virtual void openVideoURL(const QUrl& url, bool fullscreen, bool create) = 0;
    // Closes every window opened for videos.
    virtual void closeAutoBrowser() = 0;
};

// The road while the shell has no built-in browser to call: every address opens in the
// desktop's default browser (full screen is that browser's business), and there are no video
// windows of our own to close.
class DesktopBrowserRoad : public BrowserRoad {
public:
    void openBrowserFor(const QUrl& url) override;
    void openVideoURL(const QUrl& url, bool fullscreen, bool create) override;
    void closeAutoBrowser() override;
};

// The one call the shell makes to show an address in a browser, through the road above.
void openInBrowser(const QUrl& url);

} // namespace shell
