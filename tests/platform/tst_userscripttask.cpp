// User scripts: run from the scripts folder with an argument vector, refused when others could
// have written them, completion on the main queue.
#include "platform/desktop/UserScriptTask.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace platform;

// Every test works in one Scripts folder inside a temporary directory that lives as long as the
// test object, so scripts written by earlier tests are still there for later ones.
class TestUserScriptTask : public QObject {
    Q_OBJECT

    QString writeScript(const QString& name, const QByteArray& body, int mode = 0700)
    {
        // An empty returned string tells the caller the file could not be opened for writing.
        const QString path = m_folder + QLatin1Char('/') + name;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        f.write(body);
        // The mode is applied by chmod after closing rather than at creation, so the process umask
        // cannot clear bits: 0770 in the refusal table really leaves the group write bit set.
        f.close();
        ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
        return path;
    }

    // Runs until the completion handler has run (the script is a real process).
    UserScriptResult run(UserScriptTask& task, const QStringList& args)
    {
        // The handler fills the optional, and qWaitFor keeps the event loop turning so the
        // completion can be delivered; after 10 seconds a failing result with exit code -1 is
        // returned instead, so the calling check fails with a message rather than hanging.
        std::optional<UserScriptResult> result;
        task.execute(args, [&](const UserScriptResult& r) { result = r; });
        if (!QTest::qWaitFor([&] { return result.has_value(); }, 10000))
            return UserScriptResult{ false, -1, QStringLiteral("timed out") };
        return *result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_folder = m_dir.filePath(QStringLiteral("Scripts"));
        // The folder is left at 0700 so neither group nor others may write to it; the
        // folder-permission test depends on this starting state and restores it.
        QVERIFY(QDir().mkpath(m_folder));
        ::chmod(QFile::encodeName(m_folder).constData(), 0700);
    }

    void runsWithArgumentsAndNoShell()
    {
        const QString out = m_dir.filePath(QStringLiteral("args.txt"));
        const QString script = writeScript(QStringLiteral("Echo"),
                                           "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$OUT\"\n");
        // The script reads OUT from the environment it inherits, so its body needs no path written
        // into it.
        qputenv("OUT", QFile::encodeName(out));
        QString error;
        auto task = UserScriptTask::create(m_folder, script, &error);
        QVERIFY2(task, qPrintable(error));
        const QString marker = m_dir.filePath(QStringLiteral("planted"));
        // If these went through a shell, "two words" would split into two lines, the substitution
        // would create the marker file, or ";exit 3" would end the script with 3; exact lines and
        // a missing marker show each one arrived as a single literal argument.
        const QStringList args{ QStringLiteral("org.example.App"), QStringLiteral("two words"),
                                QStringLiteral("$(touch %1)").arg(marker), QStringLiteral(";exit 3") };
        const UserScriptResult result = run(*task, args);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.exitCode, 0);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // SkipEmptyParts drops the empty piece after the final newline; splitting at newlines
        // works because no argument contains one.
        QCOMPARE(QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts), args);
        QVERIFY(!QFile::exists(marker)); // arguments are data, never commands
    }

    void completionComesOnTheMainQueueAfterTheTaskIsGone()
    {
        // A non-zero exit is expected to come back as not ok, with the exit code 4 passed through
        // and an error message filled in.
        const QString script = writeScript(QStringLiteral("Fail"), "#!/bin/sh\nexit 4\n");
        std::optional<UserScriptResult> result;
        bool onMainThread = false;
        {
            auto task = UserScriptTask::create(m_folder, script);
            QVERIFY(task);
            task->execute({}, [&](const UserScriptResult& r) {
                result = r;
                onMainThread = QThread::currentThread() == qApp->thread();
            });
        } // the task object is dropped while the script runs
        // The wait happens after the scope has closed, so the handler must still fire once the
        // task object is destroyed; onMainThread records which thread it ran on.
        QVERIFY(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
        QVERIFY(onMainThread);
        QVERIFY(!result->ok);
        QCOMPARE(result->exitCode, 4);
        QVERIFY(!result->error.isEmpty());
    }

    void refusedScripts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("outside");
        // 0770 sets the group write bit, 0707 the others write bit, and 0600 lacks owner execute;
        // the missing row points at Scripts/Missing, which is never written, and the outside row
        // writes an owner-only executable next to the folder, so only its location is wrong.
        QTest::newRow("group can write") << "GroupWritable" << 0770 << false;
        QTest::newRow("anyone can write") << "WorldWritable" << 0707 << false;
        QTest::newRow("not executable") << "NotExecutable" << 0600 << false;
        QTest::newRow("missing") << "" << 0700 << false;
        QTest::newRow("outside the folder") << "Outside" << 0700 << true;
    }
    void refusedScripts()
    {
        QFETCH(QString, name);
        QFETCH(int, mode);
        QFETCH(bool, outside);
        QString path = m_folder + QStringLiteral("/Missing");
        if (outside) {
            path = m_dir.filePath(name);
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n");
            f.close();
            ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
        } else if (!name.isEmpty()) {
            path = writeScript(name, "#!/bin/sh\n", mode);
        }
        QString error;
        QVERIFY(!UserScriptTask::create(m_folder, path, &error));
        QVERIFY(!error.isEmpty());
    }

    void aLinkOutOfTheFolderIsRefused()
    {
        // The link's own name is inside the folder while its target is an owner-only executable
        // outside it, so the refusal has to come from where the link points.
        const QString target = m_dir.filePath(QStringLiteral("elsewhere"));
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        ::chmod(QFile::encodeName(target).constData(), 0700);
        const QString link = m_folder + QStringLiteral("/Link");
        QVERIFY(QFile::link(target, link));
        QVERIFY(!UserScriptTask::create(m_folder, link));
    }

    void aFolderOthersCanWriteIsRefused()
    {
        const QString script = writeScript(QStringLiteral("Fine"), "#!/bin/sh\n");
        // The same script is accepted first, so the folder mode is the only thing that differs for
        // the second call; putting 0700 back keeps the folder as the other tests expect.
        QVERIFY(UserScriptTask::create(m_folder, script));
        ::chmod(QFile::encodeName(m_folder).constData(), 0777);
        QVERIFY(!UserScriptTask::create(m_folder, script));
        ::chmod(QFile::encodeName(m_folder).constData(), 0700);
    }

private:
    // QTemporaryDir removes the directory and everything in it when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_folder;
};

MAVU_TEST_MAIN(TestUserScriptTask)
#include "tst_userscripttask.moc"
