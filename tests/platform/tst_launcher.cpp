// Launching desktop entries and executables: arguments reach the program intact, a background
// launch asks not to be focused, and entries outside the applications folders must be marked
// executable to run.
#include "platform/desktop/Launcher.h"
#include "platform/desktop/Workspace.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace platform;

// The declaration lets LaunchError be used as a QTest data column and read with QFETCH.
Q_DECLARE_METATYPE(platform::LaunchError)

class TestLauncher : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_recorder; // records its arguments (NUL-separated) and its startup id beside itself

    // Writes the file, truncating any old content, then sets its permission bits. It returns false
    // if the open or the chmod fails.
    static bool writeFile(const QString& path, const QByteArray& body, int mode)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        f.write(body);
        f.close();
        return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
    }

    QString out() const { return m_dir.filePath(QStringLiteral("out")); }

    // The Exec line runs the recorder followed by the given arguments or field codes. It returns
    // the path on success and an empty string otherwise.
    QString writeEntry(const QString& path, const QString& execArguments, int mode = 0644)
    {
        const QByteArray body = "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + QFile::encodeName(m_recorder)
                                + ' ' + execArguments.toUtf8() + "\n";
        return writeFile(path, body, mode) ? path : QString();
    }

    // The arguments the recorder was started with; none when it did not run.
    std::optional<QStringList> recorded()
    {
        // The recorder writes to a temporary file and renames it, so once out exists it is
        // complete. The wait is up to 10 seconds.
        if (!QTest::qWaitFor([&] { return QFile::exists(out()); }, 10000))
            return std::nullopt;
        QFile f(out());
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        QStringList args;
        // Every argument ends in a NUL, so "a\0b\0" splits into "a", "b" and "", which gives two
        // arguments. An empty file splits into one empty part and gives none.
        const QList<QByteArray> parts = f.readAll().split('\0');
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) // the last part follows the final NUL
            args << QString::fromUtf8(parts[i]);
        return args;
    }

    QByteArray recordedStartupId()
    {
        QFile f(out() + QStringLiteral(".startup"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_recorder = m_dir.filePath(QStringLiteral("recorder"));
        // The startup id is written before the rename, so by the time out exists the .startup file
        // does too.
        QVERIFY(writeFile(m_recorder,
                          "#!/bin/sh\n"
                          "out=\"$(dirname \"$0\")/out\"\n"
                          "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.tmp\"\n"
                          "printf '%s' \"$DESKTOP_STARTUP_ID\" > \"$out.startup\"\n"
                          "mv \"$out.tmp\" \"$out\"\n",
                          0700));
        // The first applications folder must exist before entries can be written into it.
        QVERIFY(QDir().mkpath(Workspace::applicationFolders().first()));
    }

    // Removing the previous test's output keeps recorded() from finding a stale file.
    void init()
    {
        QFile::remove(out());
        QFile::remove(out() + QStringLiteral(".startup"));
    }

    void launchesEntryWithFiles_data()
    {
        QTest::addColumn<QString>("execArguments");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("expected");

        const QString spaced = m_dir.filePath(QStringLiteral("a file with spaces.txt"));
        // The name holds quotes, $HOME, a semicolon and backticks, which a shell would expand or
        // split. It must arrive unchanged.
        const QString quoted = m_dir.filePath(QStringLiteral("it's \"quoted\" $HOME; `x`.txt"));
        QTest::newRow("no files") << QStringLiteral("%F") << QStringList{} << QStringList{};
        QTest::newRow("each file one argument") << QStringLiteral("%F") << QStringList{ spaced, quoted }
                                                << QStringList{ spaced, quoted };
        QTest::newRow("quoted Exec arguments kept whole")
            << QStringLiteral("\"two words\" --flag=\"a \\\\\"b\\\\\"\" %f") << QStringList{ spaced }
            << QStringList{ QStringLiteral("two words"), QStringLiteral("--flag=a \"b\""), spaced };
        QTest::newRow("URI field code") << QStringLiteral("%U") << QStringList{ quoted, spaced }
                                        << QStringList{ quoted, spaced }; // GIO hands local files over as paths
    }

    void launchesEntryWithFiles()
    {
        QFETCH(QString, execArguments);
        QFETCH(QStringList, files);
        QFETCH(QStringList, expected);
        const QString entry =
            writeEntry(Workspace::applicationFolders().first() + QStringLiteral("/org.example.Recorder.desktop"),
                       execArguments);
        QVERIFY(!entry.isEmpty());
        const LaunchResult result = Launcher::openFiles(files, entry);
        QVERIFY2(result, qPrintable(result.reason));
        // Success must also report a real process id.
        QVERIFY(result.pid > 0);
        const auto args = recorded();
        QVERIFY(args);
        QCOMPARE(*args, expected);
    }

    void backgroundLaunchAsksNotToBeFocused_data()
    {
        QTest::addColumn<bool>("background");
        QTest::newRow("foreground") << false;
        QTest::newRow("background") << true;
    }

    void backgroundLaunchAsksNotToBeFocused()
    {
        QFETCH(bool, background);
        const QString entry = writeEntry(
            Workspace::applicationFolders().first() + QStringLiteral("/org.example.Background.desktop"), QString());
        const LaunchResult result = Launcher::launchApplication(entry, { .background = background });
        QVERIFY2(result, qPrintable(result.reason));
        QVERIFY(recorded());
        const QByteArray id = recordedStartupId();
        QVERIFY(!id.isEmpty());
        // A background launch gives a startup id ending in _TIME0, a zero timestamp. A foreground
        // launch must not end that way.
        QCOMPARE(id.endsWith("_TIME0"), background);
    }

    void trustRule_data()
    {
        QTest::addColumn<bool>("inApplicationsFolder");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("launches");
        // In an applications folder an entry runs without the execute bit. Elsewhere it runs only
        // if its owner may execute it, so 0655 is refused and 0744 runs.
        QTest::newRow("applications folder, not executable") << true << 0644 << true;
        QTest::newRow("elsewhere, not executable") << false << 0644 << false;
        QTest::newRow("elsewhere, executable by others only") << false << 0655 << false;
        QTest::newRow("elsewhere, executable by its owner") << false << 0744 << true;
    }

    void trustRule()
    {
        QFETCH(bool, inApplicationsFolder);
        QFETCH(int, mode);
        QFETCH(bool, launches);
        const QString folder = inApplicationsFolder ? Workspace::applicationFolders().first() : m_dir.path();
        const QString entry = writeEntry(folder + QStringLiteral("/org.example.Trust.desktop"), QString(), mode);
        QVERIFY(!entry.isEmpty());
        const LaunchResult result = Launcher::launchApplication(entry);
        QCOMPARE(result.ok(), launches);
        if (launches) {
            QVERIFY(recorded());
        } else {
            QCOMPARE(result.error, std::optional(LaunchError::Untrusted));
            QVERIFY(!result.reason.isEmpty());
            // A refused entry must not have started the recorder at all.
            QVERIFY(!QFile::exists(out()));
        }
        // The entry is removed so the next row can write the same name with a different mode.
        QFile::remove(entry);
    }

    void executableGetsFilesAsArguments()
    {
        const QString spaced = m_dir.filePath(QStringLiteral("two words.txt"));
        // A plain executable gets each file as one argument, with nothing run through a shell, so
        // $(not run) arrives as text.
        const QString quoted = QStringLiteral("\"quoted\" 'and' $(not run)");
        const LaunchResult result = Launcher::openFiles({ spaced, quoted }, m_recorder);
        QVERIFY2(result, qPrintable(result.reason));
        const auto args = recorded();
        QVERIFY(args);
        QCOMPARE(*args, (QStringList{ spaced, quoted }));
    }

    void refusesWhatCannotRun_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("mode");
        QTest::addColumn<LaunchError>("error");
        // A mode of -1 means no file is written, which tests a path that does not exist.
        QTest::newRow("missing") << QStringLiteral("missing.desktop") << QByteArray() << -1 << LaunchError::NotFound;
        QTest::newRow("plain file") << QStringLiteral("notes.txt") << QByteArray("text") << 0644
                                    << LaunchError::NotAnApplication;
        QTest::newRow("program not installed")
            << QStringLiteral("gone.desktop")
            << QByteArray("[Desktop Entry]\nType=Application\nName=Gone\nExec=/nonexistent/program\n") << 0755
            << LaunchError::NotInstalled;
        // An executable Link entry is still refused, because only Type=Application launches.
        QTest::newRow("a link, not an application")
            << QStringLiteral("link.desktop")
            << QByteArray("[Desktop Entry]\nType=Link\nName=Link\nURL=https://example.org/\n") << 0755
            << LaunchError::NotAnApplication;
    }

    void refusesWhatCannotRun()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, body);
        QFETCH(int, mode);
        QFETCH(LaunchError, error);
        const QString path = m_dir.filePath(name);
        if (mode >= 0)
            QVERIFY(writeFile(path, body, mode));
        const LaunchResult result = Launcher::launchApplication(path);
        QCOMPARE(result.error, std::optional(error));
        QVERIFY(!result.reason.isEmpty());
    }
};


MAVU_TEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
