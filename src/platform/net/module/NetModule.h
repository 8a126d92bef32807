#pragma once
// The entry point of the network module (libmavu_net.so): the part of WebFetch that needs Qt
// Network, loaded with the first read from the web (platform::moduleEntry).
#include "platform/net/WebFetch.h"

// The type of its entry point, mavu_net_fetch (checked on both sides, since a C name carries no
// types): reads `url` (an http or https address with a host) within `limits`; `finish` runs once on
// the main thread with the body of a successful answer, or none. Main thread only.
using MavuNetFetch = void (*)(const QUrl& url, const platform::WebFetchLimits& limits,
                              std::function<void(const std::optional<QByteArray>&)> finish);
