#pragma once
// The stop key of a whole-category launch, Ctrl+Shift+K (the key of App › Stop Launching Apps),
// system-wide while a launch runs: every program launched takes the keyboard focus as its window
// maps, and the key must reach us all the same. It goes the global hot key's road as a key grab
// on X11 and does what the menu item does. Launches in several windows share it; it is let go
// when the last one ends. Without X11 (or with the key grabbed by another program) the menu
// item's key still works in our own windows. Main thread only.
namespace launchstopkey {

// A launch begins: the key is held (grabbed by the first holder).
void hold();
// A launch has ended, stopped or complete: the last holder lets the key go.
void release();

} // namespace launchstopkey
