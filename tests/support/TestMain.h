#pragma once
// The test programs of one folder are linked into one executable: each test file includes this
// header and registers its test class with MAVU_TEST_MAIN instead of defining main(), and
// tests/main/TestMain.cpp runs the class named on the command line (ctest runs each class in a
// process of its own, with a fresh HOME).
#include <QtTest/QtTest>

#include <functional>
#include <memory>

namespace testsupport {
// `wideScreen`: the class lays windows out against the screen and runs, on the offscreen
// platform, on one wide screen of 2560 x 1600 (tests/fixtures/screens/wide.json) instead of the
// platform's small default one.
bool registerTestClass(const char* name, std::function<std::unique_ptr<QObject>()> make, bool wideScreen = false);
}

// Every test file ends with MAVU_TEST_MAIN(TestClass), or MAVU_WIDESCREEN_TEST_MAIN(TestClass)
// for a class that runs on the wide offscreen screen; either registers the class with the
// executable's main() in tests/main/TestMain.cpp.
#define MAVU_TEST_MAIN(TestObject)                                                               \
    static const bool mavuTestClassRegistered_##TestObject = ::testsupport::registerTestClass( \
        #TestObject, [] { return std::unique_ptr<QObject>(new TestObject); });
#define MAVU_WIDESCREEN_TEST_MAIN(TestObject)                                                    \
    static const bool mavuTestClassRegistered_##TestObject = ::testsupport::registerTestClass( \
        #TestObject, [] { return std::unique_ptr<QObject>(new TestObject); }, true);
