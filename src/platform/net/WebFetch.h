#pragma once
// Reading a small resource (an icon, an update feed) from an http or https address without
// blocking the interface, within a time and size limit. Nothing is written to disk.
#include <QByteArray>
#include <QUrl>
#include <functional>
#include <optional>

class QObject;

namespace platform {

struct WebFetchLimits {
    double timeoutSeconds = 10; // on platform::Clock, from the start of the request
    qint64 maxBytes = 2 * 1024 * 1024;
};

// Starts reading `url` and returns at once. `done` runs once on the main thread, after this call
// has returned: with the body of a successful answer, or none (not http or https, no host, a
// network or HTTP error, too slow, too large). When `context` is given and has been destroyed
// by then, `done` is not called. Main thread only.
void fetchFromWeb(const QUrl& url, const WebFetchLimits& limits, QObject* context,
                  std::function<void(std::optional<QByteArray>)> done);

} // namespace platform
