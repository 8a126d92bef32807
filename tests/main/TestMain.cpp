// main() of every test executable: runs the test class named by the first argument (the rest
// go to QtTest), or every registered class when no class is named.
#include "TestMain.h"
#include "TestPaths.h"
#include "X11TestServer.h"

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace testsupport {
namespace {
struct TestClass {
    std::function<std::unique_ptr<QObject>()> make;
    TestScreen screen = TestScreen::Offscreen;
};

// The X server and window manager of a class that needs the X11 road.
std::unique_ptr<X11TestServer> ownDesktop;

std::map<std::string, TestClass>& registry()
{
    static std::map<std::string, TestClass> classes;
    return classes;
}
} // namespace

bool registerTestClass(const char* name, std::function<std::unique_ptr<QObject>()> make, TestScreen screen)
{
    registry().emplace(name, TestClass{std::move(make), screen});
    return true;
}

bool runsOnOwnDesktop()
{
    return ownDesktop != nullptr;
}
} // namespace testsupport

int main(int argc, char** argv)
{
    auto& classes = testsupport::registry();
    const bool named = argc > 1 && argv[1][0] != '-';
    const auto found = named ? classes.find(argv[1]) : classes.end();
    // The screen is chosen before the application connects to the platform.
    const testsupport::TestScreen screen = found != classes.end() ? found->second.screen : testsupport::TestScreen::Offscreen;
    if (screen == testsupport::TestScreen::WideOffscreen && qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=" MAVU_TEST_FIXTURES "/screens/wide.json"));
    if (screen == testsupport::TestScreen::OwnDesktop)
        testsupport::ownDesktop = testsupport::startOwnDesktop(QSize(1440, 900));

    int status = 0;
    {
        QApplication app(argc, argv);
        app.setAttribute(Qt::AA_Use96Dpi, true);

        if (named) {
            if (found == classes.end()) {
                std::fprintf(stderr, "no test class named %s\n", argv[1]);
                return 2;
            }
            // QtTest sees the program name followed by the remaining arguments.
            std::vector<char*> args{argv[0]};
            for (int i = 2; i < argc; ++i)
                args.push_back(argv[i]);
            std::unique_ptr<QObject> test = found->second.make();
            status = QTest::qExec(test.get(), int(args.size()), args.data());
        } else {
            for (auto& [name, testClass] : classes) {
                std::unique_ptr<QObject> test = testClass.make();
                status += QTest::qExec(test.get(), argc, argv);
            }
        }
    }
    // The servers end after the application object has let go of them.
    testsupport::ownDesktop.reset();
    return status;
}
