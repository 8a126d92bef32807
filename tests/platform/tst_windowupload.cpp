// Window contents go to the X server through the display connection: the setting that tells Qt
// so is made only while the application object connects, so the programs Mavu launches get the
// environment it was given (a setting of the user's own included), as a launched program tells.
#include "platform/desktop/Launcher.h"
#include "platform/desktop/Workspace.h"
#include "platform/window/WindowUpload.h"

#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>
#include <sys/stat.h>

namespace {

constexpr char SharedMemoryOff[] = "QT_XCB_NO_MITSHM";

} // namespace

class TestWindowUpload : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_entry; // a program that writes down the environment it was started with

    QString seen() const { return m_dir.filePath(QStringLiteral("environment")); }

    // The launched program's value of the setting: none when it was not in its environment.
    std::optional<QByteArray> valueTheProgramSaw()
    {
        if (!QTest::qWaitFor([&] { return QFile::exists(seen()); }, 10000))
            return QByteArray("(the program did not run)");
        QFile file(seen());
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray("(unreadable)");
        const QByteArray prefix = QByteArray(SharedMemoryOff) + '=';
        for (const QByteArray& entry : file.readAll().split('\0'))
            if (entry.startsWith(prefix))
                return entry.mid(prefix.size());
        return std::nullopt;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString recorder = m_dir.filePath(QStringLiteral("recorder"));
        QFile script(recorder);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n/usr/bin/env -0 > \"$(dirname \"$0\")/environment.tmp\"\n"
                     "mv \"$(dirname \"$0\")/environment.tmp\" \"$(dirname \"$0\")/environment\"\n");
        script.close();
        QCOMPARE(::chmod(QFile::encodeName(recorder).constData(), 0700), 0);

        const QString folder = platform::Workspace::applicationFolders().first();
        QVERIFY(QDir().mkpath(folder));
        m_entry = folder + QStringLiteral("/org.example.EnvironmentRecorder.desktop");
        QFile entry(m_entry);
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Environment Recorder\nExec=" + QFile::encodeName(recorder)
                    + "\n");
    }

    void init() { QFile::remove(seen()); }

    void launchedProgramsGetTheEnvironmentMavuWasGiven_data()
    {
        QTest::addColumn<bool>("userSet");
        QTest::addColumn<QByteArray>("userValue");
        QTest::newRow("not set") << false << QByteArray();
        QTest::newRow("set by the user") << true << QByteArray("1");
        QTest::newRow("set empty by the user") << true << QByteArray("");
    }

    void launchedProgramsGetTheEnvironmentMavuWasGiven()
    {
        QFETCH(bool, userSet);
        QFETCH(QByteArray, userValue);
        if (userSet)
            qputenv(SharedMemoryOff, userValue);
        else
            qunsetenv(SharedMemoryOff);

        // As the program starts: the setting is made, the application object connects (here it
        // has already), and the setting is taken back.
        platform::chooseWindowUpload();
        QVERIFY(qEnvironmentVariableIsSet(SharedMemoryOff)); // what Qt's display connection reads
        platform::windowUploadChosen();

        const platform::LaunchResult launched = platform::Launcher::launchApplication(m_entry);
        QVERIFY2(launched, qPrintable(launched.reason));
        const std::optional<QByteArray> value = valueTheProgramSaw();
        QCOMPARE(value.has_value(), userSet);
        if (userSet)
            QCOMPARE(*value, userValue);
        qunsetenv(SharedMemoryOff);
    }
};

MAVU_TEST_MAIN(TestWindowUpload)
#include "tst_windowupload.moc"
