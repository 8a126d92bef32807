#pragma once
// The entry point of the network module (libmavu_net.so): the part of WebFetch that needs Qt
// Network, loaded with the first read from the web (platform::moduleEntry).
#include "platform/net/WebFetch.h"

// Its entry point, declared for both sides here (a C name carries no types: the module's
// definition and the program's call meet this one declaration): reads `url` (an http or https
// address with a host) within `limits`; `finish` runs once on the main thread with the body of a
// successful answer, or none. Main thread only.
extern "C" void mavu_net_fetch(const QUrl& url, const platform::WebFetchLimits& limits,
                               std::function<void(const std::optional<QByteArray>&)> finish);
using MavuNetFetch = decltype(&mavu_net_fetch);
