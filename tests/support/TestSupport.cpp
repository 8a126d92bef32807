/*
 * Small helpers shared by the tests: a scoped virtual clock, a single flush of posted events,
 * fixture paths and copies, plain file reading and writing, the settings store, a text form of the
 * shown toasts, and PNG encoding. The functions are independent of one another. VirtualClock is
 * the only stateful part: its constructor turns virtual time on and its destructor turns it off,
 * so only one should be alive at a time.
 */
#include "TestSupport.h"

#include "platform/core/Clock.h"
#include "platform/core/UserDefaults.h"
#include "platform/dialog/Toasts.h"
#include "TestPaths.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QDateTime>
#include <QTimeZone>

namespace testsupport {

VirtualClock::VirtualClock()
{
    // Every test that uses the clock starts from the same fixed UTC instant, so times derived from
    // it repeat on any machine and in any time zone.
    platform::Clock::setVirtual(true, QDateTime(QDate(2026, 1, 1), QTime(12, 0), QTimeZone::utc()));
}

VirtualClock::~VirtualClock()
{
    // Puts the program back on real time when the scope ends, so a later test does not inherit
    // virtual time.
    platform::Clock::setVirtual(false);
}

void VirtualClock::advance(double seconds)
{
    platform::Clock::advance(seconds);
}

void endEventLoopPass()
{
    // Delivers the events already posted and returns without waiting for new ones.
    QCoreApplication::sendPostedEvents();
}

QString fixture(const QString& relativePath)
{
    // The fixtures folder is a string literal joined to this one at compile time; relativePath is
    // appended as given, so "a/b.png" gives the folder followed by "/a/b.png".
    return QStringLiteral(MAVU_TEST_FIXTURES "/") + relativePath;
}

bool copyFixture(const QString& relativePath, const QString& target)
{
    // QFile::copy fails when target already exists; owner read-write is set afterwards so the test
    // can change the copy.
    return QFile::copy(fixture(relativePath), target)
        && QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // An unreadable file and an empty one both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Missing parent folders are made first; a failed open writes nothing and reports nothing.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

platform::UserDefaults& defaults()
{
    return platform::UserDefaults::standard();
}

QStringList toastLines()
{
    QStringList lines;
    for (platform::Toast* toast : platform::Toasts::shared().messages())
        lines << QStringLiteral("%1|%2|%3").arg(toast->title(), toast->text()).arg(toast->icon().standard);
    return lines;
}

QByteArray pngOf(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // The save result is not checked: a failed encode yields an empty array.
    image.save(&buffer, "PNG");
    return data;
}

QByteArray pngData(QSize size, QColor color)
{
    // ARGB32 keeps the colour's alpha, so a translucent colour stays translucent in the PNG.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return pngOf(image);
}

} // namespace testsupport
