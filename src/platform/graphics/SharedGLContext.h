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

// For code that draws in software but still asks the shared context for its format (the web
// engine does at its start): a shared context that is never created, so no OpenGL driver is
// loaded. Nothing may draw with it. Does nothing when there is a shared context already.
void prepareUncreatedSharedGLContext();

} // namespace platform
