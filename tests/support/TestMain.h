#pragma once
// The test programs of one folder are linked into one executable: each test file includes this
// header and registers its test class with MAVU_TEST_MAIN instead of defining main(), and
// tests/main/TestMain.cpp runs the class named on the command line (ctest runs each class in a
// process of its own, with a fresh HOME).
#include <QtTest/QtTest>

#include <functional>
#include <memory>

namespace testsupport {
enum class TestScreen {
    Offscreen,
    // The class lays windows out against the screen and runs, on the offscreen platform, on one
    // wide screen of 2560 x 1600 (tests/fixtures/screens/wide.json) instead of the platform's
    // small default one.
    WideOffscreen,
    // The class needs the X11 road (keys through the X server, focus, other programs' windows):
    // it runs on an X server of its own (Xvfb, 1440 x 900) with openbox, on the xcb platform.
    // Where those cannot start it runs offscreen, and should skip (`runsOnOwnDesktop`).
    OwnDesktop,
};
bool registerTestClass(const char* name, std::function<std::unique_ptr<QObject>()> make,
                       TestScreen screen = TestScreen::Offscreen);
// Whether this process runs on the X server and window manager of its own.
bool runsOnOwnDesktop();
}

// Every test file ends with MAVU_TEST_MAIN(TestClass), MAVU_WIDESCREEN_TEST_MAIN(TestClass) for a
// class that runs on the wide offscreen screen, or MAVU_DESKTOP_TEST_MAIN(TestClass) for one that
// runs on an X desktop of its own; each registers the class with the executable's main() in
// tests/main/TestMain.cpp.
#define MAVU_TEST_MAIN(TestObject)                                                               \
    static const bool mavuTestClassRegistered_##TestObject = ::testsupport::registerTestClass( \
        #TestObject, [] { return std::unique_ptr<QObject>(new TestObject); });
#define MAVU_WIDESCREEN_TEST_MAIN(TestObject)                                                    \
    static const bool mavuTestClassRegistered_##TestObject = ::testsupport::registerTestClass( \
        #TestObject, [] { return std::unique_ptr<QObject>(new TestObject); }, ::testsupport::TestScreen::WideOffscreen);
#define MAVU_DESKTOP_TEST_MAIN(TestObject)                                                       \
    static const bool mavuTestClassRegistered_##TestObject = ::testsupport::registerTestClass( \
        #TestObject, [] { return std::unique_ptr<QObject>(new TestObject); }, ::testsupport::TestScreen::OwnDesktop);
