#pragma once
// Shows files in the user's file manager, selected in their folder: through the
// org.freedesktop.FileManager1 interface on the session bus (ShowItems), which file managers
// of every desktop offer; where no file manager answers on the bus, the folder of the first
// file is opened with the default application for folders (inode/directory) instead.
#include <QStringList>

namespace platform::FileManager {

// `paths`: absolute paths of existing files. False when nothing could show them.
// Main thread (the D-Bus call is sent without waiting for the answer).
bool revealFiles(const QStringList& paths);

} // namespace platform::FileManager
