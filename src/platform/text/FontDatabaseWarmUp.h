#pragma once
// Loads the system's font database (fontconfig's configuration and the list of installed fonts,
// about a third of what a start costs before its first window) on a thread of its own, while the
// main thread connects to the bus, reads the collection and builds the window. The first text the
// window measures waits only for what is left. Made right after the QGuiApplication, ended before
// it: the destructor waits for the thread.
#include <thread>

namespace platform {

class FontDatabaseWarmUp {
public:
    FontDatabaseWarmUp();
    ~FontDatabaseWarmUp();
    FontDatabaseWarmUp(const FontDatabaseWarmUp&) = delete;
    FontDatabaseWarmUp& operator=(const FontDatabaseWarmUp&) = delete;

private:
    std::thread m_thread;
};

} // namespace platform
