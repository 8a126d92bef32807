/*
 * Turns the existing paths into file URIs and asks the file manager on the session bus to show
 * them. If none is registered or activatable there, or the message cannot be queued, it opens the
 * first file's folder with the default application for folders through Launcher.
 */
#include "platform/desktop/FileManager.h"

#include "platform/desktop/Launcher.h"
#include "platform/desktop/MimeApps.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QUrl>

namespace platform::FileManager {

namespace {

const QString Service = QStringLiteral("org.freedesktop.FileManager1");

bool fileManagerOnBus(QDBusConnection& bus)
{
    QDBusConnectionInterface* daemon = bus.interface();
    if (!daemon)
        return false;
    if (daemon->isServiceRegistered(Service).value())
        return true;
    // A file manager that is not running but that the bus can start counts too.
    return daemon->activatableServiceNames().value().contains(Service);
}

bool openFolder(const QString& folder)
{
    const auto handler = MimeApps::defaultApplicationForType(QStringLiteral("inode/directory"));
    if (!handler)
        return false;
    return Launcher::openFiles({ folder }, handler->path).ok();
}

} // namespace

bool revealFiles(const QStringList& paths)
{
    QStringList uris;
    for (const QString& path : paths)
        if (QFileInfo::exists(path))
            uris << QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
    if (uris.isEmpty())
        return false;

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && fileManagerOnBus(bus)) {
        QDBusMessage call = QDBusMessage::createMethodCall(Service, QStringLiteral("/org/freedesktop/FileManager1"),
                                                           Service, QStringLiteral("ShowItems"));
        // ShowItems takes the URI list and a startup id, which is left empty here.
        call << uris << QString();
        if (bus.send(call))
            return true;
    }
    return openFolder(QFileInfo(QUrl(uris.first()).toLocalFile()).absolutePath());
}

} // namespace platform::FileManager
