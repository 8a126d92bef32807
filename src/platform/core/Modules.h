#pragma once
// Parts of the program built as modules of their own, loaded when first needed so that a start
// which needs none of them loads none of their libraries (see cmake/LateModules.cmake), and
// small C libraries opened by their soname for the same reason.
//
// A module's entry point is a function with C linkage, declared once in the module's header for
// the module and its caller. Programs that link a module in (tests, benchmarks) call it when it
// is there (the caller's reference is weak); the program itself finds it with `moduleEntry`:
//
//     #include "platform/net/module/NetModule.h"
//     #pragma weak mavu_net_fetch
//     auto fetch = mavu_net_fetch ? &mavu_net_fetch
//                                 : reinterpret_cast<decltype(&mavu_net_fetch)>(
//                                       platform::moduleEntry("libmavu_net.so", "mavu_net_fetch"));
//
// Main thread or any thread; a module stays loaded for the rest of the run.
#include <QString>

namespace platform {

// The address of `entry` in the module file `file`, which lies beside the program (build tree)
// or in the program's folder of the library folder (installed); the module is loaded on first
// use with every symbol resolved. None when it cannot be loaded; the reason is logged once per
// module, and given in `failure` too when asked (a sentence: "its module (libmavu_net.so) was
// not found.").
void* moduleEntry(const QString& file, const char* entry, QString* failure = nullptr);

// The address of `function` in the shared library `soname` (opened on first use, kept open);
// none when either is missing, the reason logged once per library.
void* libraryFunction(const char* soname, const char* function);

} // namespace platform
