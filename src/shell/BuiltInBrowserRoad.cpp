#include "shell/BuiltInBrowserRoad.h"

#include "shell/AppDelegate.h"

namespace shell {

void BuiltInBrowserRoad::openBrowserFor(const QUrl& url)
{
    m_delegate.openBrowserFor(url);
}

void BuiltInBrowserRoad::openVideoURL(const QUrl& url, bool, bool)
{
    m_delegate.openBrowserFor(url);
}

} // namespace shell
