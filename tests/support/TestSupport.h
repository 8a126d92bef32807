#pragma once
// Helpers every test program may use.
#include <QByteArray>
#include <QColor>
#include <QSize>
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

// PNG data of a picture of `size` filled with `color`.
QByteArray pngData(QSize size, QColor color);

// Absolute path of a file under tests/fixtures.
QString fixture(const QString& relativePath);

} // namespace testsupport
