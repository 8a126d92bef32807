#pragma once
// Whether this session draws OpenGL on a graphics processor, told without loading an OpenGL
// driver (which, where there is none, is a software rasteriser costing a second to start and
// the main thread's time at every frame). Code that can draw either way (a web engine) draws in
// software when this is false. Main thread, with a QGuiApplication; the answer is kept.
namespace platform {

// True when the display server hands out graphics processor buffers (X11 with DRI3, DRI2 or
// NVIDIA's GLX, or Wayland) and a render node of the graphics processor can be opened. False on a virtual X
// server without them, on the offscreen platform, and when the user asks for software
// rendering (LIBGL_ALWAYS_SOFTWARE, QT_QUICK_BACKEND=software).
bool hasHardwareOpenGL();

} // namespace platform
