// The command line: what `mavu` prints for --help and --version (without a display), the
// options it refuses, and which arguments become files and links.
#include "BuildInfo.h"
#include "ProgramSession.h"
#include "TestMain.h"
#include "shell/CommandLine.h"

#include <QtTest>

using shell::CommandLine;

namespace {

// One finished run of the program: status stays -1 unless a result is filled in, and both output
// streams are decoded from the local 8-bit encoding.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// The built program, with no display at all: a command that answers on the console must not
// need one.
Run runProgram(const QStringList& arguments)
{
    // The environment is built up from empty rather than copied from the system; both display
    // variables are empty and the platform plugin is forced to xcb, so the program finds no
    // display to connect to.
    QProcessEnvironment env;
    env.insert(QStringLiteral("DISPLAY"), QString());
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), QString());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QByteArray out, err;
    // The program path is the build directory macro joined at compile time with "/mavu".
    const int status = testsupport::runToEnd(QStringLiteral(MAVU_BUILD_DIR "/mavu"), arguments, env, &out, &err, 20000);
    return { status, QString::fromLocal8Bit(out), QString::fromLocal8Bit(err) };
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void helpAndVersionAnswerWithoutADisplay()
    {
        const Run help = runProgram({ QStringLiteral("--help") });
        // Help must exit with 0, start with the exact usage line, mention the toggle, version,
        // link scheme and library extension, write nothing to stderr, and be produced by -h with
        // the same text.
        QCOMPARE(help.status, 0);
        QVERIFY2(
            help.out.startsWith(QStringLiteral("Usage: mavu [OPTION]... [FILE | LINK]...\n")), qPrintable(help.out));
        for (const char* named : { "--toggle", "--version", "mavu://", ".mavulibrary" })
            QVERIFY2(help.out.contains(QLatin1String(named)), named);
        QCOMPARE(help.err, QString());
        QCOMPARE(runProgram({ QStringLiteral("-h") }).out, help.out);

        const Run version = runProgram({ QStringLiteral("--version") });
        QCOMPARE(version.status, 0);
        // Built from the version and build macros at compile time, for example "Mavu <version>
        // (<build>)" plus a newline.
        QCOMPARE(version.out, QStringLiteral("Mavu " MAVU_VERSION " (" MAVU_BUILD ")\n"));
    }

    void anUnknownOptionIsRefused()
    {
        // An unknown option is refused even when it follows a file: status 2, empty stdout, and a
        // two-line message on stderr.
        const Run run = runProgram({ QStringLiteral("notes.md"), QStringLiteral("--frobnicate") });
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err,
            QStringLiteral("mavu: unrecognized option '--frobnicate'\nTry 'mavu --help' for more information.\n"));
    }

    void argumentsBecomeRequestsFilesAndLinks_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("request");
        QTest::addColumn<bool>("toggle");
        QTest::addColumn<QStringList>("launchURLs");
        const auto run = int(CommandLine::Request::Run);
        QTest::newRow("nothing") << QStringList() << run << false << QStringList();
        QTest::newRow("file and link") << QStringList { "a b.mavulibrary", "/tmp/x.md", "mavu://youtube/play?v=abc" }
                                       << run << false
                                       << QStringList { "file:///work/a%20b.mavulibrary", "file:///tmp/x.md",
                                              "mavu://youtube/play?v=abc" };
        QTest::newRow("toggle") << QStringList { "--toggle" } << run << true << QStringList();
        // Help takes priority over running, yet the toggle flag and the file are still parsed.
        QTest::newRow("help wins") << QStringList { "x.md", "--help", "--toggle" } << int(CommandLine::Request::Help)
                                   << true << QStringList { "file:///work/x.md" };
        QTest::newRow("version") << QStringList { "--version" } << int(CommandLine::Request::Version) << false
                                 << QStringList();
        QTest::newRow("unknown long") << QStringList { "--verbose" } << int(CommandLine::Request::Refuse) << false
                                      << QStringList();
        QTest::newRow("unknown short") << QStringList { "-v" } << int(CommandLine::Request::Refuse) << false
                                       << QStringList();
        // A refused option outranks --help even when --help comes first.
        QTest::newRow("refusal wins over help")
            << QStringList { "--help", "--no-sandbox" } << int(CommandLine::Request::Refuse) << false << QStringList();
        // After "--" even "-v" and "--help" are treated as file names.
        QTest::newRow("after -- everything is a file") << QStringList { "--", "-v", "--help" } << run << false
                                                       << QStringList { "file:///work/-v", "file:///work/--help" };
        // "-platform" and "--style" each take the next argument as their value, "-stylesheet="
        // carries its value inline and "-reverse" takes none, so only c.md is left as a file.
        QTest::newRow("Qt's options and their values")
            << QStringList { "-platform", "offscreen", "--style", "Fusion", "-reverse", "-stylesheet=a.qss", "c.md" }
            << run << false << QStringList { "file:///work/c.md" };
        // Everything after --webEngineArgs goes to the engine, including e.md, so d.md is the only
        // file.
        QTest::newRow("the web engine's arguments") << QStringList { "d.md", "--webEngineArgs", "--no-sandbox", "e.md" }
                                                    << run << false << QStringList { "file:///work/d.md" };
        QTest::newRow("a lone dash is a file")
            << QStringList { "-" } << run << false << QStringList { "file:///work/-" };
    }

    void argumentsBecomeRequestsFilesAndLinks()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, request);
        QFETCH(bool, toggle);
        QFETCH(QStringList, launchURLs);
        QList<QByteArray> bytes;
        for (const QString& argument : arguments)
            bytes << argument.toUtf8();
        // Arguments reach the parser as UTF-8 bytes, with "/work" standing in for the working
        // directory.
        const CommandLine command = shell::parseCommandLine(bytes, QStringLiteral("/work"));
        QCOMPARE(int(command.request), request);
        // Rows expecting a refusal carry placeholder toggle and URL values, so only the request
        // kind is compared for them.
        if (command.request == CommandLine::Request::Refuse)
            return;
        QCOMPARE(command.toggle, toggle);
        QCOMPARE(command.launchURLs, launchURLs);
    }
};

MAVU_TEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
