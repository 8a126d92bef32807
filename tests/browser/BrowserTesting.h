#pragma once
// What the browser tests that open real pages share: how long a page may take on a busy
// machine, and the browser view controller of a browser document.
#include "browser/BrowserDocument.h"

class WebBrowserViewController;

namespace browsertesting {

constexpr int LoadTimeout = 30000;

inline WebBrowserViewController* browserOf(QObject* document)
{
    auto* browserDocument = qobject_cast<BrowserDocument*>(document);
    return browserDocument ? browserDocument->browser() : nullptr;
}

} // namespace browsertesting
