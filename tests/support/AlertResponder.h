#pragma once
// Answers every alert of a test without a display, for the life of the scope, and keeps what
// each alert looked like.
#include "platform/dialog/Alert.h"

#include <functional>

namespace testsupport {

class AlertResponder {
public:
    // Answers each alert with `answer` (by default its first button).
    explicit AlertResponder(int answer = platform::Alert::FirstButtonReturn);
    // Answers through `responder`, which may also tick the suppression check box.
    explicit AlertResponder(std::function<int(platform::Alert&)> responder);
    ~AlertResponder(); // removes the hook and forgets the records
    AlertResponder(const AlertResponder&) = delete;
    AlertResponder& operator=(const AlertResponder&) = delete;

    QList<platform::AlertRecord> alerts() const;
};

} // namespace testsupport
