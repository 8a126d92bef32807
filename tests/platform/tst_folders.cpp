// The support, scripts and state folders below the XDG homes of the test world.
#include "platform/core/Folders.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace platform;

namespace {
// The identifier for the tests of folders made on first use.
const QString id = QStringLiteral("io.example.tool");

int modeOf(const QString& path)
{
    // st starts zeroed, so a failed stat reports a mode of 0.
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    // Only the permission bits are returned.
    return int(st.st_mode & 0777);
}
} // namespace

class TestFolders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // init runs before each test function and points the data and state homes into m_world,
        // which lives for the whole test object, so folders made by one row are still there for
        // the next.
        QVERIFY(m_world.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_world.filePath(QStringLiteral("data"))));
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_world.filePath(QStringLiteral("state"))));
    }

    void foldersAreMadeOnFirstUse_data()
    {
        // which selects 0 support, 1 scripts, 2 state, matching the lambda below.
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("relative");
        QTest::newRow("support") << 0 << "data/io.example.tool";
        QTest::newRow("scripts") << 1 << "data/io.example.tool/Scripts";
        QTest::newRow("state") << 2 << "state/io.example.tool";
    }
    void foldersAreMadeOnFirstUse()
    {
        QFETCH(int, which);
        QFETCH(QString, relative);
        auto get = [&] {
            return which == 0 ? Folders::supportFolder(id) : which == 1 ? Folders::scriptsFolder(id) : Folders::stateFolder(id);
        };
        const QString expected = m_world.filePath(relative);
        // The folder must not exist beforehand, so the call itself has to create it.
        QVERIFY(!QFileInfo::exists(expected));
        const auto folder = get();
        QVERIFY(folder);
        QCOMPARE(*folder, expected);
        QVERIFY(QFileInfo(expected).isDir());
        // 0700: only the owner may read, write or enter the folder.
        QCOMPARE(modeOf(expected), 0700);
        // An existing folder is fine.
        QCOMPARE(get(), folder);
    }

    void theProgramsOwnFolders()
    {
        // Without an identifier, the program's own identifier is used, under the same homes.
        QCOMPARE(Folders::supportFolder(), m_world.filePath(QStringLiteral("data/io.brelmot.mavu")));
        QCOMPARE(Folders::scriptsFolder(), m_world.filePath(QStringLiteral("data/io.brelmot.mavu/Scripts")));
        QCOMPARE(Folders::stateFolder(), m_world.filePath(QStringLiteral("state/io.brelmot.mavu")));
    }

    void relativeXdgValuesAreIgnored()
    {
        // Relative and empty values are ignored; each home falls back to its default below the
        // user's home folder.
        qputenv("XDG_DATA_HOME", "relative/data");
        qputenv("XDG_STATE_HOME", "");
        qputenv("XDG_CACHE_HOME", "relative/cache");
        QCOMPARE(Folders::dataHome(), QDir::homePath() + QStringLiteral("/.local/share"));
        QCOMPARE(Folders::stateHome(), QDir::homePath() + QStringLiteral("/.local/state"));
        QCOMPARE(Folders::cacheHome(), QDir::homePath() + QStringLiteral("/.cache"));
    }

    void aFileInTheWayGivesNoFolder()
    {
        QVERIFY(QDir().mkpath(m_world.filePath(QStringLiteral("data"))));
        // A plain file stands where the support folder would go.
        QFile blocker(m_world.filePath(QStringLiteral("data/io.example.other")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The support folder cannot be made, so neither can the Scripts folder inside it.
        QVERIFY(!Folders::supportFolder(QStringLiteral("io.example.other")));
        QVERIFY(!Folders::scriptsFolder(QStringLiteral("io.example.other")));
    }

    void identifiersNameOneFolder_data()
    {
        QTest::addColumn<QString>("identifier");
        // Empty, containing a slash, or "..": an identifier that is not exactly one folder name
        // gets no folder.
        QTest::newRow("empty") << "";
        QTest::newRow("separator") << "a/b";
        QTest::newRow("up") << "..";
    }
    void identifiersNameOneFolder()
    {
        QFETCH(QString, identifier);
        QVERIFY(!Folders::supportFolder(identifier));
    }

private:
    QTemporaryDir m_world;
};

MAVU_TEST_MAIN(TestFolders)
#include "tst_folders.moc"
