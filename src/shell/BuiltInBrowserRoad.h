#pragma once
// The shell's road to the program's own browser: addresses open in browser windows made by the
// application delegate (the web engine loads with the first one). Video links go to the
// windows marked `openedAutomatically`: the first such window that shows no web app loads the
// next video in place, and closing the video windows closes all of them.
#include "shell/BrowserRoad.h"

class AppDelegate;

namespace shell {

class BuiltInBrowserRoad : public BrowserRoad {
public:
    explicit BuiltInBrowserRoad(AppDelegate& delegate) : m_delegate(delegate) {}

    void openBrowserFor(const QUrl& url) override;
    void openVideoURL(const QUrl& url, bool fullscreen, bool create) override;
    void closeAutoBrowser() override;

private:
    AppDelegate& m_delegate;
};

} // namespace shell
