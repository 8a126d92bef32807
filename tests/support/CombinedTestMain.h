#pragma once
// The test programs of one folder are linked into one executable: each file's QTEST_MAIN
// registers its test class instead of defining main(), and TestMain.cpp runs the class named
// on the command line (ctest runs each class in a process of its own, with a fresh HOME).
// This header is part of the tests' precompiled header, so it takes effect in every test file.
#include <QtTest/QtTest>

#include <functional>
#include <memory>

namespace testsupport {
// `wideScreen`: the class lays windows out against the screen and runs, on the offscreen
// platform, on one wide screen of 2560 x 1600 (tests/fixtures/screens/wide.json) instead of the
// platform's small default one.
bool registerTestClass(const char* name, std::function<std::unique_ptr<QObject>()> make, bool wideScreen = false);
}

#undef QTEST_MAIN
#undef QTEST_GUILESS_MAIN
#undef QTEST_APPLESS_MAIN
#define MAVU_REGISTER_TEST_CLASS(TestObject)                                                     \
    static const bool mavuTestClassRegistered_##TestObject = ::testsupport::registerTestClass( \
        #TestObject, [] { return std::unique_ptr<QObject>(new TestObject); });
#define QTEST_MAIN(TestObject) MAVU_REGISTER_TEST_CLASS(TestObject)
#define QTEST_WIDESCREEN_MAIN(TestObject)                                                        \
    static const bool mavuTestClassRegistered_##TestObject = ::testsupport::registerTestClass( \
        #TestObject, [] { return std::unique_ptr<QObject>(new TestObject); }, true);
#define QTEST_GUILESS_MAIN(TestObject) MAVU_REGISTER_TEST_CLASS(TestObject)
#define QTEST_APPLESS_MAIN(TestObject) MAVU_REGISTER_TEST_CLASS(TestObject)
