#pragma once
// Modification times gathered into one value, so that a reader of desktop files can tell with
// a few stat calls whether what it read has changed since.
//
// File systems keep times in steps (a few milliseconds, up to two seconds on some), so a file
// changed again within the step of its last change keeps its time. A reader that read it within
// that step may have missed the second change: `recent`, when given, is set when a time lies
// within the last two seconds, and such a stamp should not be trusted to mean "unchanged".
#include <QByteArray>
#include <QStringList>

namespace platform::ChangeStamp {

// The modification time of each of the paths that exists, in order; a path that appears or
// goes changes the value too.
QByteArray ofPaths(const QStringList& paths, bool* recent = nullptr);
// Of the applications folders and every folder below them: an entry added, removed or renamed
// (as package managers and editors write files: a new file renamed into place) changes its
// folder's time.
QByteArray ofApplicationFolders(bool* recent = nullptr);

} // namespace platform::ChangeStamp
