#pragma once
// Which applications handle a MIME type ("text/plain", "x-scheme-handler/http"), read the way
// the freedesktop.org MIME applications specification defines it:
//
// - The installed applications are the desktop entries of the XDG applications folders
//   ($XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS/applications), keyed by their
//   desktop-file ID; the most important folder's entry of an ID hides the others. An entry that
//   is Hidden, not of Type=Application, or whose TryExec program is missing is not installed.
// - The mimeapps.list files are visited most important first: for each of $XDG_CONFIG_HOME,
//   $XDG_CONFIG_DIRS, $XDG_DATA_HOME/applications and $XDG_DATA_DIRS/applications, first the
//   "<desktop>-mimeapps.list" of each desktop named in $XDG_CURRENT_DESKTOP (lower case), then
//   "mimeapps.list".
// - The list of handlers: while visiting the lists, each "Added Associations" entry for the type
//   joins unless already removed, and each "Removed Associations" entry is removed from then on;
//   afterwards every installed entry whose MimeType lists the type joins unless removed.
// - The default: the first installed entry of the "Default Applications" lines, in list order.
//
// The entries' MimeType keys are read directly rather than from the derived mimeinfo.cache,
// which GIO's g_app_info_get_all_for_type relies on alone: an entry installed without
// regenerating that cache (as users do in ~/.local/share/applications) would be missed.
#include <QList>
#include <QString>
#include <optional>

#include "platform/desktop/DesktopEntry.h"

namespace platform::MimeApps {

// The default application first (when there is one), then the added associations in their
// order, then the other handlers by folder importance and desktop-file ID.
QList<DesktopEntry> applicationsForType(const QString& mimeType);
std::optional<DesktopEntry> defaultApplicationForType(const QString& mimeType);

} // namespace platform::MimeApps
