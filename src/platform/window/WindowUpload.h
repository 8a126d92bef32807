#pragma once
// How window contents reach an X server: through the display connection, into a pixmap the
// server keeps for the window, rather than through a shared memory segment (Qt's MIT-SHM path,
// switched off by its QT_XCB_NO_MITSHM setting).
//
// Why: each shared segment is new memory on both sides, made again whenever a window grows,
// and the first write to each of its pages costs a page fault in the program and another in
// the X server. On a virtual machine a fault costs microseconds: on our CI machine, the first
// paint of a 1,200 by 650 window spent 7 to 9 ms filling a fresh segment, and the whole start
// (bench_coldstart, an empty collection and one of 10,000 apps) is about 5 ms shorter without
// it. Through the connection, the window's picture is drawn in the heap (in huge pages during
// the start) and only the parts that changed are sent; a whole-window repaint then costs about a
// quarter of a millisecond more than through shared memory (measured on the same machine), and
// the usual repaints are a small part of the window. Other platforms (Wayland, offscreen) do
// not read the setting.
//
// `chooseWindowUpload()` is called before the application object connects to the display, and
// `windowUploadChosen()` right after: the setting is then taken out of the environment again,
// so the programs Mavu starts get the environment it was given. A setting of the user's own is
// left as it is.
namespace platform {

void chooseWindowUpload();
void windowUploadChosen();

} // namespace platform
