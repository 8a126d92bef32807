/*
 * Checks that the address is http or https with a host, then hands the read to the network
 * module's entry point. That entry point is taken from a linked-in definition or loaded once from
 * the module library. `done` is wrapped so it is dropped when a given context has been destroyed.
 * Failures before the module runs are posted through Dispatch::mainAsync, so `done` still runs
 * after this call has returned.
 */
#include "platform/net/WebFetch.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Modules.h"
#include "platform/net/module/NetModule.h"

#include <QPointer>

// Defined when the network module is linked in (tests, benchmarks); the program loads it.
#pragma weak mavu_net_fetch

namespace platform {

namespace {

bool isWebURL(const QUrl& url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && !url.host().isEmpty();
}

} // namespace

void fetchFromWeb(const QUrl& url, const WebFetchLimits& limits, QObject* context,
                  std::function<void(std::optional<QByteArray>)> done)
{
    // This flag tells a null context, which always gets its call, apart from a context that has
    // since been destroyed. Both leave the QPointer null.
    const bool weak = context != nullptr;
    QPointer<QObject> guard(context);
    auto finish = [weak, guard, done = std::move(done)](const std::optional<QByteArray>& body) {
        if (weak && !guard)
            return;
        done(body);
    };
    if (!isWebURL(url)) {
        // The result is posted instead of called directly, so even an immediate failure reaches
        // `done` after fetchFromWeb returns.
        Dispatch::mainAsync([finish] { finish({}); });
        return;
    }
    // Qt Network comes with the first read.
    static const MavuNetFetch fetch = mavu_net_fetch ? &mavu_net_fetch
                                                     : reinterpret_cast<MavuNetFetch>(
                                                           moduleEntry(QStringLiteral("libmavu_net.so"), "mavu_net_fetch"));
    // The static entry is resolved only once, so a library that failed to load stays unavailable
    // for every later fetch.
    if (!fetch) {
        Dispatch::mainAsync([finish] { finish({}); });
        return;
    }
    fetch(url, limits, finish);
}

} // namespace platform
