#pragma once
// Helpers every test program may use.
#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>

namespace platform {
class UserDefaults;
}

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

// PNG data of a picture, as Qt's writer makes it.
QByteArray pngOf(const QImage& image);
// PNG data of a picture of `size` filled with `color`.
QByteArray pngData(QSize size, QColor color);

// Absolute path of a file under tests/fixtures.
QString fixture(const QString& relativePath);

// Copies the file under tests/fixtures to `target`, which the test may then write (the source
// tree's copy may be read-only); false when it cannot.
bool copyFixture(const QString& relativePath, const QString& target);

// The bytes of a file (empty when it cannot be read).
QByteArray readAll(const QString& path);

// Writes `bytes` to a file, making its folder first.
void writeFile(const QString& path, const QByteArray& bytes);

// The program's settings.
platform::UserDefaults& defaults();

// The toasts shown, one "title|text|standard icon" line each.
QStringList toastLines();

} // namespace testsupport
