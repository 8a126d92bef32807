/*
 * Tells whether Qt runs on the offscreen or minimal platform, where nothing is shown.
 */
#include "platform/window/Display.h"

#include <QGuiApplication>

namespace platform {

bool isHeadless()
{
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}

} // namespace platform
