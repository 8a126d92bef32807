#pragma once
// Writes the program makes for its own records rather than for the user: launch counts,
// availability, a web app's remembered browser frame, user agent or title-bar colour. They
// make no undo step and mark no edit, yet the collection keeps them: its document writes them
// with the next autosave, whether its window is shown, hidden or closed meanwhile (a closed
// document writes what is pending as it closes).
#include <functional>

namespace platform {
class ManagedObject;
}

// Runs `write` on `object` with undo registration off, then asks the document that owns the
// object's context to save the change. An object without context is written and nothing more.
void writeBookkeeping(platform::ManagedObject* object, const std::function<void()>& write);
