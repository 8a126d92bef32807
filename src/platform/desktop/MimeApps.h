#pragma once
// Which applications handle a MIME type ("text/plain", "x-scheme-handler/http"), read the way
// the freedesktop.org MIME applications specification defines it. MIME types compare without
// regard to case ("X-Scheme-Handler/HTTP" is "x-scheme-handler/http").
//
// - The installed applications are the desktop entries of the XDG applications folders
//   ($XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS/applications), keyed by their
//   desktop-file ID; the most important folder's entry of an ID hides the others. An entry that
//   is Hidden, not of Type=Application, or whose TryExec or Exec program is missing is not
//   installed.
// - The mimeapps.list files are visited most important first: for each of $XDG_CONFIG_HOME,
//   $XDG_CONFIG_DIRS, $XDG_DATA_HOME/applications and $XDG_DATA_DIRS/applications, first the
//   "<desktop>-mimeapps.list" of each desktop named in $XDG_CURRENT_DESKTOP (lower case), then
//   "mimeapps.list". A desktop's own list names default applications only; its "Added
//   Associations" and "Removed Associations" are ignored.
// - Associations: while visiting the lists, each "Added Associations" entry for the type joins
//   unless already removed, and each "Removed Associations" entry is removed from then on; every
//   installed entry whose MimeType lists the type is associated unless removed. An addition or
//   removal in a list of an applications folder reaches only the entries of that folder and of
//   less important ones; the lists of the config folders reach every entry.
// - The default: the first entry of the "Default Applications" lines, in list order, that is
//   installed and associated with the type; when there is none, the most preferred associated
//   entry (the first of the handler order below).
// - The handler order: list by list, its default applications (those associated) and then its
//   additions, not counting removed ones; afterwards the entries whose MimeType lists the type,
//   by folder importance and desktop-file ID.
//
// The entries' MimeType keys are read directly rather than from the derived mimeinfo.cache,
// which GIO's lookups by type rely on alone: an entry installed without regenerating that cache
// (as users do in ~/.local/share/applications) would be missed, and a stale cache would name
// entries that no longer handle the type.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "platform/desktop/DesktopEntry.h"

namespace platform::MimeApps {

// Every application associated with the type: the default first (when there is one), then the
// others in the handler order.
QList<DesktopEntry> applicationsForType(const QString& mimeType);
std::optional<DesktopEntry> defaultApplicationForType(const QString& mimeType);
// Changes whenever an answer above may change: an entry added, removed or renamed in an
// applications folder, or a mimeapps.list written, added or removed. A few stat calls, so a
// menu can ask it each time it opens and read the handlers again only when it changed. For two
// seconds after a change it differs at every call (a change within the file system's time step
// would not show).
QByteArray sourcesStamp();

} // namespace platform::MimeApps
