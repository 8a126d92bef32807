#include "platform/desktop/UrlOpening.h"

#include <QByteArray>
#include <QDebug>

#include <gio/gio.h>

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
    if (hook())
        return hook()(url);
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    const QByteArray uri = url.toEncoded();
    GError* error = nullptr;
    const gboolean launched = g_app_info_launch_default_for_uri(uri.constData(), nullptr, &error);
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
