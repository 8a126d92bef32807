/*
 * Fills a RequestHost whose closures reach the delegate through a guarded pointer; loadImage
 * fetches from the web and decodes only icons whose declared size fits.
 */
#include "shell/RequestHost.h"

#include "collection/ViewController.h"
#include "platform/core/Clock.h"
#include "platform/net/WebFetch.h"
#include "shell/AppDelegate.h"

namespace shell {

namespace {
constexpr int MaxIconPixels = 2048;
}

RequestHost requestHostFor(AppDelegate& delegate, BrowserRoad* browsers)
{
    RequestHost host;
    // Once the delegate is destroyed, the closures answer null or false, or do nothing.
    QPointer<AppDelegate> d(&delegate);
    host.collection = [d]() -> ViewController* { return d ? qobject_cast<ViewController*>(d->collection()) : nullptr; };
    host.justLaunched = [d] {
        // Asked 9.5 s after launch, 9500 < 10000 gives true; at exactly 10 s it gives false.
        return d && d->launchTime().msecsTo(platform::Clock::currentDateTime()) < qint64(JustLaunchedSeconds * 1000);
    };
    host.showCollectionWindows = [d] {
        if (d)
            d->showCollectionWindows();
    };
    host.hideCollectionWindows = [d] {
        if (d)
            d->hideCollectionWindows();
    };
    host.browsers = browsers;
    host.loadImage = [d](const QUrl& url, std::function<void(const platform::Image&)> done) {
        platform::fetchFromWeb(url, platform::WebFetchLimits{}, d, [done](std::optional<QByteArray> body) {
            // A small file may still declare a huge picture: such icons are refused unread.
            const QSize declared = body ? platform::Image::declaredPixelSize(*body) : QSize();
            // No body gives an invalid size and so a null image; a declared 4096×64 picture fails
            // the width test and is not decoded.
            const bool fits = declared.isValid() && declared.width() <= MaxIconPixels && declared.height() <= MaxIconPixels;
            done(fits ? platform::Image::fromData(*body) : platform::Image());
        });
    };
    return host;
}

} // namespace shell
