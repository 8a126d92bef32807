#pragma once
// The read side of the desktop workspace: what a file is, its icon, and which applications
// handle a kind of link. On Linux an application is a desktop entry of Type=Application or an
// executable file; its identifier is its desktop-file ID.
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/desktop/DesktopEntry.h"
#include "platform/graphics/Image.h"

namespace platform::Workspace {

// The XDG applications folders, most important first: $XDG_DATA_HOME/applications, then
// <each of $XDG_DATA_DIRS>/applications.
QStringList applicationFolders();
// The desktop-file ID of an entry inside one of those folders ("kde/foo.desktop" there is
// "kde-foo.desktop"); empty for a path outside them or not ending in ".desktop".
QString desktopIdForPath(const QString& path);
// The file of the entry with that desktop-file ID, from the most important folder that has
// one; empty when no folder has it.
QString pathForDesktopId(const QString& id);

// The MIME type name of a file ("application/x-desktop", "inode/directory", "text/plain", ...),
// by name and content; empty when the file does not exist.
QString typeOfFile(const QString& path);
// A desktop entry with Type=Application, an AppImage, or a program the user may execute: an
// ELF file or a script starting with "#!". Any other file is a document, execute bit or not.
bool isApplication(const QString& path);

// The icon of a file or an application: an application entry's Icon from the icon theme (or its
// file), else the icon of the file's type (its specific icon, then its generic one, then a
// plain document or folder icon of the theme), else a plain document picture drawn here.
// Never null. Main thread only (the icon theme is read through QIcon); background work asks
// for icons with Dispatch::mainSync.
Image iconForFile(const QString& path);

// The icon of an application: a desktop entry's Icon from the icon theme (or its file), with
// only the representation that best serves `pixels`. Null when the theme has no such icon, and
// for applications other than entries, so the caller shows its own application picture rather
// than a document's. Main thread only.
Image applicationIcon(const QString& path, const QSize& pixels);

// The applications that handle links of `scheme` ("http", case-insensitive): those of the MIME
// type "x-scheme-handler/<scheme>" as MimeApps reads them (see MimeApps.h), the default first.
QList<DesktopEntry> handlersForURLScheme(const QString& scheme);

} // namespace platform::Workspace
