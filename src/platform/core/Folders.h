#pragma once
// The per-user folders of an application, named by its reverse-DNS identifier, after the XDG
// base directory rules:
//   support folder  $XDG_DATA_HOME/<identifier>/          (default ~/.local/share/<identifier>/)
//   scripts folder  $XDG_DATA_HOME/<identifier>/Scripts/  (user-maintained scripts)
//   state folder    $XDG_STATE_HOME/<identifier>/         (default ~/.local/state/<identifier>/)
//   cache           $XDG_CACHE_HOME/<identifier>/         (default ~/.cache/<identifier>/; what
//                   can be made again, such as decoded icons)
// Each call creates the folder with its parents when missing (an existing folder is fine) and
// answers its absolute path, or none when it cannot be made. New folders are private to the
// user (mode 0700). A relative XDG_* value is ignored, as the rules say.
#include <QString>
#include <optional>

namespace platform::Folders {

// The program's own identifier, as in its defaults file's folder.
inline const QString programIdentifier = QStringLiteral("io.brelmot.mavu");

QString dataHome();  // $XDG_DATA_HOME or ~/.local/share (not created)
QString stateHome(); // $XDG_STATE_HOME or ~/.local/state (not created)
QString cacheHome(); // $XDG_CACHE_HOME or ~/.cache (not created)

std::optional<QString> supportFolder(const QString& identifier = programIdentifier);
std::optional<QString> scriptsFolder(const QString& identifier = programIdentifier);
std::optional<QString> stateFolder(const QString& identifier = programIdentifier);

// Creates `path` with its parents (new ones private to the user); true when it is a folder.
bool ensureFolder(const QString& path);

} // namespace platform::Folders
