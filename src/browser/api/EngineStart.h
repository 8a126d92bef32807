#pragma once
// Whether the web engine can start in this process. Its engine ends the whole process when it
// starts as root with its sandbox on ("Running as root without --no-sandbox is not
// supported"), which would take every collection window down with the first web page; so the
// program asks before it loads the engine, and says why and what to do instead.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

namespace browser {

// The reason the engine would refuse to start (with the remedy), or none. The sandbox is off
// when QTWEBENGINE_DISABLE_SANDBOX is set, or when the engine's arguments hold --no-sandbox:
// those of QTWEBENGINE_CHROMIUM_FLAGS when it is set, else the program's arguments after
// --webEngineArgs.
std::optional<QString> engineStartRefusal(
    bool runningAsRoot, const QProcessEnvironment& environment, const QStringList& arguments);
// The same for this process.
std::optional<QString> engineStartRefusal();

} // namespace browser
