/*
 * Finds plug-in files under a resources folder: the bundle's default, unless setPageResourcesRoot
 * has stored a non-empty override in a function-local static. pagePluginFile refuses names that
 * could leave the plug-in folder and returns a path only for an existing regular file.
 */
#include "rendering/PageResources.h"

#include "platform/core/Bundle.h"

#include <QDir>
#include <QFileInfo>

namespace rendering {

namespace {

QString& overriddenRoot()
{
    static QString root;
    return root;
}

QString resourcesRoot()
{
    if (!overriddenRoot().isEmpty())
        return overriddenRoot();
    return platform::Bundle::defaultResourcePath();
}

} // namespace

QString pagePluginFile(const QString& name, const QString& extension)
{
    // A name that could leave the plug-in folder is no plug-in of ours.
    if (name.isEmpty() || name.contains(u'/') || name.startsWith(u'.'))
        return {};
    const QString path = QDir(resourcesRoot()).filePath(
        QStringLiteral("Web/%1.mavuplugin/%1.%2").arg(name, extension));
    return QFileInfo(path).isFile() ? path : QString();
}

void setPageResourcesRoot(const QString& path)
{
    overriddenRoot() = path;
}

} // namespace rendering
