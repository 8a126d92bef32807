#pragma once
// Opening a link with the application the user chose for its scheme (the default browser for
// web addresses), through GIO: no shell, and never the program itself. Callers check what they
// open; this only hands it over.
#include <QUrl>

#include <functional>

namespace platform::Workspace {

// Hands `url` to the desktop's default handler of its scheme; false when there is none or it
// failed to start. Main thread.
bool openURL(const QUrl& url);

// Test hook: while set, `openURL` gives the link to `hook` and answers what it answers. An
// empty function removes the hook.
void setOpenURLHook(std::function<bool(const QUrl&)> hook);

} // namespace platform::Workspace
