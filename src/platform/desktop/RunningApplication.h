#pragma once
// One application running in the user's session, as the workspace lists it: what a view of the
// running applications shows of it and what it needs to bring it forward or start it again.
// A plain value; the workspace fills it from the desktop entry and the process.
#include "platform/graphics/Image.h"

#include <QString>
#include <QUrl>

namespace platform {

// How an application takes part in the desktop: with windows and a place in the task bar, as an
// accessory (a tray or menu-bar application), or not at all (a background agent).
enum class ActivationPolicy { Regular = 0, Accessory = 1, Prohibited = 2 };

class RunningApplication {
public:
    QString localizedName;      // the application's name in the user's language
    QString bundleIdentifier;   // the desktop-file ID without ".desktop" ("org.gnome.Maps")
    QUrl bundleURL;             // the file URL of its desktop entry or executable; may be empty
    Image icon;                 // may be null
    ActivationPolicy activationPolicy = ActivationPolicy::Regular;
    qint64 processIdentifier = 0;
    bool terminated = false;
};

} // namespace platform
