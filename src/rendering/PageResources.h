#pragma once
// Where the page plug-ins live among the program's resources.
#include <QString>

namespace rendering {

// The file "<name>.<extension>" of the page plug-in folder "Web/<name>.mavuplugin" under the
// resources folder, or an empty string when there is no such file. The resources folder is the
// program's (platform::Bundle::defaultResourcePath(): the installed one, or the source tree's
// for a build run uninstalled); rendering::setPageResourcesRoot() replaces it.
QString pagePluginFile(const QString& name, const QString& extension);

// Replaces the resources folder used by pagePluginFile(); an empty path restores the default.
void setPageResourcesRoot(const QString& path);

} // namespace rendering
