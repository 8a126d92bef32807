/*
 * Installs a responder on platform::Alert for the object's lifetime; clearing records both on
 * entry and on exit means alerts() only ever holds this scope's alerts.
 */
#include "AlertResponder.h"

namespace testsupport {

AlertResponder::AlertResponder(int answer)
    : AlertResponder([answer](platform::Alert&) { return answer; })
{
}

AlertResponder::AlertResponder(std::function<int(platform::Alert&)> responder)
{
    platform::Alert::clearRecordedAlerts();
    platform::Alert::setTestResponder(std::move(responder));
}

AlertResponder::~AlertResponder()
{
    platform::Alert::setTestResponder({});
    platform::Alert::clearRecordedAlerts();
}

QList<platform::AlertRecord> AlertResponder::alerts() const
{
    return platform::Alert::recordedAlerts();
}

} // namespace testsupport
