/*
 * Works out the XDG base folders from the environment and creates per-identifier folders below
 * them. dataHome, stateHome and cacheHome only compute paths; supportFolder, scriptsFolder and
 * stateFolder pass one to below, which checks the identifier and calls ensureFolder to create
 * whatever is missing.
 */
#include "platform/core/Folders.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace platform::Folders {

namespace {

QString xdgHome(const char* variable, const char* fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    // An unset, empty or relative value falls back: XDG_DATA_HOME=rel/path gives ~/.local/share.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + QLatin1String(fallbackBelowHome));
}

std::optional<QString> below(const QString& base, const QString& identifier, const QString& sub = {})
{
    // The identifier names one folder: no separators, no way up.
    if (identifier.isEmpty() || identifier.contains(QLatin1Char('/')) || identifier == QLatin1String(".")
        || identifier == QLatin1String(".."))
        return std::nullopt;
    QString path = base + QLatin1Char('/') + identifier;
    if (!sub.isEmpty())
        path += QLatin1Char('/') + sub;
    if (!ensureFolder(path))
        return std::nullopt;
    return path;
}

} // namespace

QString dataHome()
{
    return xdgHome("XDG_DATA_HOME", ".local/share");
}

QString stateHome()
{
    return xdgHome("XDG_STATE_HOME", ".local/state");
}

QString cacheHome()
{
    return xdgHome("XDG_CACHE_HOME", ".cache");
}

bool ensureFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    if (info.exists())
        return false; // a file is in the way
    const QString parent = QFileInfo(QDir::cleanPath(path)).path();
    // Parents are made first; the recursion stops at an existing folder or at "/", which is its
    // own parent.
    if (parent != path && !ensureFolder(parent))
        return false;
    // A mkdir that fails because the folder appeared meanwhile still counts, as long as a folder
    // is there now.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && !QFileInfo(path).isDir())
        return false;
    return QFileInfo(path).isDir();
}

std::optional<QString> supportFolder(const QString& identifier)
{
    return below(dataHome(), identifier);
}

std::optional<QString> scriptsFolder(const QString& identifier)
{
    return below(dataHome(), identifier, QStringLiteral("Scripts"));
}

std::optional<QString> stateFolder(const QString& identifier)
{
    return below(stateHome(), identifier);
}

} // namespace platform::Folders
