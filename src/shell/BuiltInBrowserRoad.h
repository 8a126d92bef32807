#pragma once
// The shell's road to the program's own browser: addresses open in browser windows made by the
// application delegate (the web engine loads with the first one).
#include "shell/BrowserRoad.h"

class AppDelegate;

namespace shell {

class BuiltInBrowserRoad : public BrowserRoad {
public:
    explicit BuiltInBrowserRoad(AppDelegate& delegate) : m_delegate(delegate) {}

    void openBrowserFor(const QUrl& url) override;
    // Until browsers have a video mode, a video opens in a browser window of its own.
    void openVideoURL(const QUrl& url, bool fullscreen, bool create) override;
    // No window is kept for videos yet, so there is none to close.
    void closeAutoBrowser() override {}

private:
    AppDelegate& m_delegate;
};

} // namespace shell
