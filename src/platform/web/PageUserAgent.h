#pragma once
// A page's own user agent as its scripts see it. The request header is the other half: the
// page's request interceptor sets it (LocalFileGuard::setUserAgent).
#include <QString>
#include <optional>

class QWebEnginePage;
class QWebEngineProfile;

namespace platform {

// Documents the page loads from now on read `agent` from navigator.userAgent (and
// navigator.appVersion); none gives them the profile's own agent again.
void setPageUserAgentScript(QWebEnginePage* page, const std::optional<QString>& agent);

// The profile's own agent ends in `name` ("Product/1.0"), added once.
void appendApplicationNameToUserAgent(QWebEngineProfile* profile, const QString& name);

} // namespace platform
