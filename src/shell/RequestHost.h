#pragma once
// What the handlers of requests from other programs (links of the own scheme, Services) need of
// the application: the front collection, the launch moment, showing and hiding the collection
// windows, a browser and a loader of icons. Made from the application delegate in the program;
// tests fill it with their own pieces.
#include <QUrl>
#include <functional>

#include "platform/graphics/Image.h"

class AppDelegate;
class ViewController;

namespace shell {

class BrowserRoad;

struct RequestHost {
    // The controller of the front-most collection window, or none.
    std::function<ViewController*()> collection;
    // True during the first 10 s after launch.
    std::function<bool()> justLaunched;
    std::function<void()> showCollectionWindows;
    std::function<void()> hideCollectionWindows;
    BrowserRoad* browsers = nullptr;
    // Loads an image from a web address without blocking; `done` later gets it or a null image.
    std::function<void(const QUrl& url, std::function<void(const platform::Image&)> done)> loadImage;
};

// Seconds after launch during which the import Service and the collection links refuse.
inline constexpr double JustLaunchedSeconds = 10.0;

// The host of the running program: the delegate's collection windows and launch time, the
// browser road, and icons read from the web within 10 s and 2 MiB.
RequestHost requestHostFor(AppDelegate& delegate, BrowserRoad* browsers);

} // namespace shell
