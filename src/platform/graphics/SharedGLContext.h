#pragma once
// The OpenGL context that every later context shares, made on demand. Qt makes it while the
// application object is built when Qt::AA_ShareOpenGLContexts is set beforehand; that loads the
// OpenGL driver (a software renderer and its compiler where there is no GPU) during start-up,
// for windows that draw without OpenGL. Code about to need shared contexts (a web engine)
// calls this first instead. Main thread, with a QGuiApplication.
namespace platform {

// Makes the shared context, unless there is one already. False when no context could be made
// (no OpenGL on this platform); nothing changes then.
bool prepareSharedGLContext();

} // namespace platform
