#pragma once
// The memory a window's first paint writes, made ready before that paint.
//
// A window's backing store is new memory the size of the window (1200 x 800 pixels are 3.8 MB),
// and the first paint is the first to write it: every page then costs the processor a page
// fault, which on a virtual machine costs microseconds. Called as the window is mapped, this
// brings the pages in while the window manager is still at work, in one system call
// (MADV_POPULATE_WRITE, Linux 5.14; older kernels leave the pages to the first paint). Since the
// store is heap memory (platform/window/WindowUpload.h), in huge pages during the start, that
// is a few tenths of a millisecond of the first window; a store in small pages (a window made
// later, a larger one) gains more. The store's contents are left as they are; nothing is
// painted or flushed.
class QWidget;

namespace platform {

// Does nothing for a hidden window, a window without a backing store of its own, one whose
// store is not an image in the process's memory, or on platforms other than X11 (and the
// offscreen one of the tests).
void prepareBackingStorePages(QWidget* window);

} // namespace platform
