#pragma once
// Links and Service calls from other programs may show an alert, which runs modally; the
// event loop of that alert could deliver the next link, whose alert would stack on the first.
// The gate keeps them in line: while one of its alerts is open, requests wait, and they run in
// the order they came once it has closed. Main thread only.
#include "platform/dialog/Alert.h"

#include <QList>
#include <QObject>
#include <functional>

namespace shell {

class RequestGate : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Runs `request` now, or after the alert that is open (and the requests waiting before it).
    void perform(std::function<void()> request);
    // Runs `alert` modally and answers its code; requests that arrive meanwhile wait. The
    // waiting requests go on after the current event-loop pass.
    int runAlert(platform::Alert alert);

    int waitingCount() const { return int(m_waiting.size()); }

private:
    void resume();

    bool m_alertOpen = false;
    bool m_resumeScheduled = false;
    QList<std::function<void()>> m_waiting;
};

} // namespace shell
