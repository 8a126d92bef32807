#pragma once
// One running application: a process of the user matched to the desktop entry it was started
// from (see RunningApplications.h for the matching), or a process that shows a top-level
// window of its own. A snapshot: its fields are what was seen when the list was made;
// `isTerminated`, `activate` and the terminate functions ask the system afresh and act only on
// the very process seen (pid, start time and owner).
#include <QList>
#include <QString>

#include "platform/desktop/ProcessTable.h"
#include "platform/graphics/Image.h"

namespace platform {

enum class ActivationPolicy {
    Regular = 0,    // a visible desktop entry, or a process with a top-level window
    Accessory = 1,  // a hidden entry (NoDisplay=true) and no window
    Prohibited = 2, // neither (not listed by RunningApplications)
};

class RunningApplication {
public:
    ProcessIdentity identity;
    QString desktopEntryPath; // the entry matched; empty when the process matched none
    QString desktopId;        // its desktop-file ID when it lies in an applications folder
    QString executablePath;   // /proc/<pid>/exe, when readable
    QString localizedName;    // the entry's Name, else the program's file name
    QString iconName;         // the entry's Icon (a theme name or a file), may be empty
    ActivationPolicy activationPolicy = ActivationPolicy::Prohibited;
    QList<quint64> windows;   // top-level windows, oldest first

    qint64 processIdentifier() const { return identity.pid; }
    // The file that stands for the application: its desktop entry, else its executable.
    QString bundlePath() const { return desktopEntryPath.isEmpty() ? executablePath : desktopEntryPath; }
    // Its identifier: the desktop-file ID; empty when it has none.
    QString bundleIdentifier() const { return desktopId; }

    // Whether the process seen has exited (or its pid now names another process).
    bool isTerminated() const;
    // Brings its first top-level window to the front; false when it has none or the window
    // system cannot do it.
    bool activate() const;
    SignalResult terminate() const { return ProcessTable::terminate(identity); }
    SignalResult forceTerminate() const { return ProcessTable::forceTerminate(identity); }

    // The icon of its entry (or its executable's file icon). Main thread only.
    Image icon() const;
};

} // namespace platform
