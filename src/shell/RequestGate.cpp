/*
 * perform queues requests behind an open alert; runAlert flags the alert open and, once it closes,
 * schedules one resume that runs the queue in arrival order.
 */
#include "shell/RequestGate.h"

#include "platform/core/Dispatch.h"

namespace shell {

void RequestGate::perform(std::function<void()> request)
{
    // A non-empty queue also holds new requests back, so they do not overtake earlier ones that
    // are still waiting.
    if (m_alertOpen || !m_waiting.isEmpty()) {
        m_waiting.append(std::move(request));
        return;
    }
    request();
}

int RequestGate::runAlert(platform::Alert alert)
{
    m_alertOpen = true;
    const int answer = alert.runModal();
    m_alertOpen = false;
    if (!m_waiting.isEmpty() && !m_resumeScheduled) {
        m_resumeScheduled = true;
        platform::Dispatch::mainAsync(this, [this] { resume(); });
    }
    return answer;
}

void RequestGate::resume()
{
    m_resumeScheduled = false;
    while (!m_alertOpen && !m_waiting.isEmpty())
        m_waiting.takeFirst()();
}

} // namespace shell
