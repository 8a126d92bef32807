#include "TestSupport.h"

#include "platform/core/Clock.h"
#include "TestPaths.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QDateTime>
#include <QTimeZone>

namespace testsupport {

VirtualClock::VirtualClock()
{
    platform::Clock::setVirtual(true, QDateTime(QDate(2026, 1, 1), QTime(12, 0), QTimeZone::utc()));
}

VirtualClock::~VirtualClock()
{
    platform::Clock::setVirtual(false);
}

void VirtualClock::advance(double seconds)
{
    platform::Clock::advance(seconds);
}

void endEventLoopPass()
{
    QCoreApplication::sendPostedEvents();
}

QString fixture(const QString& relativePath)
{
    return QStringLiteral(MAVU_TEST_FIXTURES "/") + relativePath;
}

QByteArray pngData(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

} // namespace testsupport
