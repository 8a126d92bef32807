// main() of every test executable: runs the test class named by the first argument (the rest
// go to QtTest), or every registered class when no class is named.
#include "CombinedTestMain.h"

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace testsupport {
namespace {
std::map<std::string, std::function<std::unique_ptr<QObject>()>>& registry()
{
    static std::map<std::string, std::function<std::unique_ptr<QObject>()>> classes;
    return classes;
}
} // namespace

bool registerTestClass(const char* name, std::function<std::unique_ptr<QObject>()> make)
{
    registry().emplace(name, std::move(make));
    return true;
}
} // namespace testsupport

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);

    auto& classes = testsupport::registry();
    if (argc > 1 && argv[1][0] != '-') {
        auto found = classes.find(argv[1]);
        if (found == classes.end()) {
            std::fprintf(stderr, "no test class named %s\n", argv[1]);
            return 2;
        }
        // QtTest sees the program name followed by the remaining arguments.
        std::vector<char*> args{argv[0]};
        for (int i = 2; i < argc; ++i)
            args.push_back(argv[i]);
        std::unique_ptr<QObject> test = found->second();
        return QTest::qExec(test.get(), int(args.size()), args.data());
    }
    int failures = 0;
    for (auto& [name, make] : classes) {
        std::unique_ptr<QObject> test = make();
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures;
}
