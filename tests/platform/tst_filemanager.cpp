// Revealing files: the file manager on the session bus is asked to show them; without one, the
// folder opens with the default application for folders.
#include "FakeFileManager.h"
#include "platform/desktop/FileManager.h"
#include "platform/desktop/Workspace.h"
#include "TestMain.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <sys/stat.h>

using namespace platform;

using testsupport::FakeFileManager;

class TestFileManager : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes the body over any old contents, then sets the permission bits with chmod; returns
    // false if the file cannot be opened or chmod fails.
    static bool writeFile(const QString& path, const QByteArray& body, int mode = 0644)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        f.write(body);
        f.close();
        return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void asksTheFileManagerOnTheBus()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // Skipped where there is no session bus, since the fake has to register on it.
        if (!bus.isConnected())
            QSKIP("no session bus");
        FakeFileManager fake;
        QVERIFY(fake.registerOnBus());
        // The space and the ampersand in the name check that the URL sent on the bus is
        // percent-encoded.
        const QString file = m_dir.filePath(QStringLiteral("a file & more.txt"));
        QVERIFY(writeFile(file, "x"));

        QVERIFY(FileManager::revealFiles({ file }));
        // QTRY_COMPARE waits for the call to reach the fake; revealFiles returning true does not
        // mean it has arrived yet.
        QTRY_COMPARE(fake.shown, QStringList{ QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) });
    }

    void opensTheFolderWithoutFileManager()
    {
        // The default application for folders records its arguments.
        const QString out = m_dir.filePath(QStringLiteral("opened"));
        const QString recorder = m_dir.filePath(QStringLiteral("folder-opener"));
        // The script writes its first argument to a temporary file and then renames it, so the
        // output file appears only when it is complete and the QTRY_VERIFY below never reads a
        // partial one.
        QVERIFY(writeFile(recorder, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + QFile::encodeName(out) + ".tmp\"\nmv \""
                                        + QFile::encodeName(out) + ".tmp\" \"" + QFile::encodeName(out) + "\"\n",
                          0755));
        const QString applications = Workspace::applicationFolders().first();
        QVERIFY(QDir().mkpath(applications));
        // The desktop entry, in the first application folder, claims inode/directory and passes
        // the path to the recorder as %f.
        QVERIFY(writeFile(applications + QStringLiteral("/org.example.Folders.desktop"),
                          "[Desktop Entry]\nType=Application\nName=Folders\nMimeType=inode/directory;\nExec="
                              + QFile::encodeName(recorder) + " %f\n"));
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        QVERIFY(QDir().mkpath(config));
        // mimeapps.list in the config home makes that entry the default application for folders.
        QVERIFY(writeFile(config + QStringLiteral("/mimeapps.list"),
                          "[Default Applications]\ninode/directory=org.example.Folders.desktop\n"));

        const QString folder = m_dir.filePath(QStringLiteral("with space"));
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/item.txt");
        QVERIFY(writeFile(file, "x"));

        QVERIFY(FileManager::revealFiles({ file }));
        QTRY_VERIFY(QFile::exists(out));
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The opener receives the file's parent folder, space included, as one argument, not the
        // file itself.
        QCOMPARE(QString::fromUtf8(f.readAll()), folder);
    }

    // A path that does not exist makes revealFiles report failure.
    void nothingToShow() { QVERIFY(!FileManager::revealFiles({ m_dir.filePath(QStringLiteral("missing")) })); }
};

MAVU_TEST_MAIN(TestFileManager)
#include "tst_filemanager.moc"
