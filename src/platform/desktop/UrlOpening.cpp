/*
 * Opens URLs with GIO's default handler for their scheme, unless a process-wide hook, set by
 * tests, takes every call.
 */
#include "platform/desktop/UrlOpening.h"

#include "platform/desktop/Gio.h"

#include <QByteArray>
#include <QDebug>

namespace platform::Workspace {
namespace {

std::function<bool(const QUrl&)>& hook()
{
    static std::function<bool(const QUrl&)> h;
    return h;
}

} // namespace

bool openURL(const QUrl& url)
{
    // The hook comes first, so it also receives invalid or schemeless URLs.
    if (hook())
        return hook()(url);
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    const GioFunctions* g = gio();
    // Without the GIO function table nothing can be opened.
    if (!g)
        return false;
    const QByteArray uri = url.toEncoded();
    GError* error = nullptr;
    const gboolean launched = g->appInfoLaunchDefaultForUri(uri.constData(), nullptr, &error);
    // The error is logged and freed; the launch result is returned either way.
    if (error) {
        qWarning() << "Could not open" << url.toDisplayString() << ":" << error->message;
        g_error_free(error);
    }
    return launched;
}

void setOpenURLHook(std::function<bool(const QUrl&)> h)
{
    hook() = std::move(h);
}

} // namespace platform::Workspace
