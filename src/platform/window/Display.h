#pragma once
// Facts about the display the program runs on.

namespace platform {

// True on the offscreen and minimal platforms (tests, CI): nobody could answer a dialog there,
// so modal panels answer at once instead of waiting forever.
bool isHeadless();

} // namespace platform
