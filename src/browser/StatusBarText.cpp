/*
 * Turns a page address into the status bar's label and tool tip. Local files are split by whether
 * their folder lies in the resource folder. In video mode an address is reduced to a site name.
 * Any other address is shown fully encoded, with its password taken out.
 */
#include "browser/StatusBarText.h"

#include <QDir>

namespace browser {

namespace {

// Whether `folder` is the resource folder or lies inside it (a folder elsewhere whose path
// merely contains the resource path is the user's own).
bool isInside(const QString& folder, const QString& resourcesPath)
{
    // With no resource path, no folder counts as inside, so every local file shows its own path.
    if (resourcesPath.isEmpty())
        return false;
    const QString root = QDir::cleanPath(resourcesPath);
    // Adding the slash keeps a folder such as /res-extra from counting as inside /res.
    return folder == root || folder.startsWith(root + u'/');
}

} // namespace

std::optional<StatusBarAddress> statusBarAddress(const QUrl& url, const QString& resourcesPath, bool videoMode)
{
    if (url.isEmpty())
        return std::nullopt;
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        // section(u'/', 0, -2) drops the last segment, the file name, so /a/b/Help/index.html
        // gives the folder /a/b/Help.
        const QString folder = QDir::cleanPath(path.section(u'/', 0, -2));
        if (isInside(folder, resourcesPath)) {
            const bool help = folder.section(u'/', -1) == QLatin1String("Help");
            return StatusBarAddress{help ? QStringLiteral("Mavu Help") : QStringLiteral("Mavu Browser"), QString()};
        }
        return StatusBarAddress{path, path};
    }
    if (videoMode) {
        QString host = url.host();
        if (host.isEmpty())
            return StatusBarAddress{QStringLiteral("Video"), QString()};
        host.remove(QStringLiteral("www.")).remove(QStringLiteral("player."));
        if (!host.isEmpty())
            host[0] = host.at(0).toUpper();
        return StatusBarAddress{host + QStringLiteral(" Player"), QString()};
    }
    const QString address = url.toString(QUrl::FullyEncoded | QUrl::RemovePassword);
    return StatusBarAddress{address, address};
}

} // namespace browser
