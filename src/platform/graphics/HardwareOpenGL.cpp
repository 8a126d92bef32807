/*
 * Answers from checks run in order: environment variables asking for software rendering, then
 * whether any /dev/dri render node opens, then whether the display server offers direct rendering.
 * It stops at the first check that fails. The result is computed once and kept in a function-local
 * static.
 */
#include "platform/graphics/HardwareOpenGL.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <xcb/xcb.h>

namespace platform {

namespace {

bool userAsksForSoftware()
{
    const QByteArray software = qgetenv("LIBGL_ALWAYS_SOFTWARE");
    // Any non-empty value other than 0 or false, the latter in any case, asks for software.
    if (!software.isEmpty() && software != "0" && software.toLower() != "false")
        return true;
    return qgetenv("QT_QUICK_BACKEND") == "software" || qgetenv("QT_QUICK_BACKEND") == "softwarecontext";
}

bool canOpenRenderNode()
{
    const QStringList nodes = QDir(QStringLiteral("/dev/dri")).entryList({ QStringLiteral("renderD*") }, QDir::System);
    for (const QString& node : nodes) {
        // Opening one node read-write is enough; the descriptor is closed at once.
        const int fd = ::open(QFile::encodeName(QStringLiteral("/dev/dri/") + node).constData(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
    }
    return false;
}

bool hasExtension(xcb_connection_t* connection, const char* name)
{
    const xcb_query_extension_cookie_t cookie = xcb_query_extension(connection, uint16_t(qstrlen(name)), name);
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection, cookie, nullptr);
    const bool present = reply && reply->present;
    // xcb allocates the reply and it is freed here; a failed query gives a null reply and counts
    // as absent.
    free(reply);
    return present;
}

// A virtual X server (Xvfb, Xvnc) offers no direct rendering: its OpenGL is software only. The
// proprietary NVIDIA driver renders directly through its own extension instead of DRI.
bool displayOffersDirectRendering()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("wayland") || platform.startsWith(QLatin1String("wayland-")))
        return true;
    // Any platform other than Wayland or xcb, such as offscreen, counts as having no direct
    // rendering.
    if (platform != QLatin1String("xcb"))
        return false;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    return connection
        && (hasExtension(connection, "DRI3") || hasExtension(connection, "DRI2") || hasExtension(connection, "NV-GLX"));
}

} // namespace

bool hasHardwareOpenGL()
{
    static std::optional<bool> answer;
    if (!answer)
        answer = !userAsksForSoftware() && canOpenRenderNode() && displayOffersDirectRendering();
    return *answer;
}

} // namespace platform
