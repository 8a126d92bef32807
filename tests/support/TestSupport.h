#pragma once
// Helpers every test program may use.
#include <QString>

namespace testsupport {

// Switches the program's clock to virtual time for the life of the scope.
class VirtualClock {
public:
    VirtualClock();
    ~VirtualClock();
    void advance(double seconds);
};

// Ends the current event-loop pass: delivers posted events (main-queue dispatches) once.
void endEventLoopPass();

// Absolute path of a file under tests/fixtures.
QString fixture(const QString& relativePath);

} // namespace testsupport
