// Folder grants: made for existing folders, resolved (also when stale), containment by whole
// path components, counted access, and the archive file: round trip, strict reading, damaged
// files kept aside, the open panel's test hook.
#include "platform/dialog/OpenPanel.h"
#include "platform/document/SecurityScope.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace platform;

namespace {

using testsupport::readAll;

// True only when the file opens and every byte is written.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A well-formed grant record: device and inode are decimal strings, and the inode is the largest
// quint64. The "inode too large" row adds one to it.
const QByteArray validRecord = "{\"path\": \"/srv/notes\", \"readOnly\": true, \"device\": \"2049\", \"inode\": \"18446744073709551615\"}";

} // namespace

class TestSecurityScope : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Each test gets a new, empty folder; the old one is deleted when the pointer is reset.
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
    }

    void folderContainsByWholeComponents_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("contains");
        QTest::newRow("itself") << "/a/b" << "/a/b" << true;
        QTest::newRow("below") << "/a/b" << "/a/b/c/d" << true;
        QTest::newRow("trailing slashes") << "/a/b/" << "/a/b/c/" << true;
        // "/a/bc" starts with the text "/a/b" but is not inside it. Containment needs whole path
        // components.
        QTest::newRow("same text start") << "/a/b" << "/a/bc" << false;
        QTest::newRow("above") << "/a/b/c" << "/a/b" << false;
        QTest::newRow("sibling") << "/a/b" << "/a/x/b" << false;
        QTest::newRow("root holds all") << "/" << "/a" << true;
        // The path is cleaned to "/a/bc" before comparing, so ".." cannot lead back into the
        // folder.
        QTest::newRow("dot dot cleaned") << "/a/b" << "/a/b/../bc" << false;
        // A relative or empty folder contains nothing.
        QTest::newRow("relative folder") << "a" << "/a/b" << false;
        QTest::newRow("empty") << "" << "/a" << false;
    }
    void folderContainsByWholeComponents()
    {
        QFETCH(QString, folder);
        QFETCH(QString, path);
        QFETCH(bool, contains);
        QCOMPARE(SecurityScope::folderContains(folder, path), contains);
    }

    void grantsResolveUntilTheFolderIsGone()
    {
        const QString folder = m_dir->filePath(QStringLiteral("Notes ü"));
        QVERIFY(QDir().mkpath(folder));
        // The trailing slash is dropped: the grant's path equals the folder without it, and grants
        // come out read-only.
        const auto grant = SecurityScope::makeGrant(QUrl::fromLocalFile(folder + QStringLiteral("/")));
        QVERIFY(grant);
        QCOMPARE(grant->path, folder);
        QVERIFY(grant->readOnly);

        auto resolved = SecurityScope::resolve(*grant);
        QVERIFY(resolved);
        QCOMPARE(resolved->url, QUrl::fromLocalFile(folder));
        QVERIFY(!resolved->stale);

        // Another folder at the same path: still resolves, but stale.
        QVERIFY(QDir().rename(folder, folder + QStringLiteral(".old")));
        QVERIFY(QDir().mkpath(folder));
        resolved = SecurityScope::resolve(*grant);
        QVERIFY(resolved);
        QVERIFY(resolved->stale);

        // Once nothing exists at the path, resolve fails.
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(!SecurityScope::resolve(*grant));
    }

    void grantsOnlyForExistingLocalFolders_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::newRow("web address") << QUrl(QStringLiteral("https://example.org/a"));
        QTest::newRow("missing folder") << QUrl::fromLocalFile(QStringLiteral("/no/such/folder"));
        QTest::newRow("relative") << QUrl(QStringLiteral("notes"));
        QTest::newRow("empty") << QUrl();
        QTest::newRow("a file") << QUrl(QStringLiteral("file-in-dir"));
    }
    void grantsOnlyForExistingLocalFolders()
    {
        QFETCH(QUrl, url);
        // The file row writes a real file, so the grant is refused because the target is a file
        // rather than because it is missing.
        if (url == QUrl(QStringLiteral("file-in-dir"))) {
            const QString file = m_dir->filePath(QStringLiteral("doc.md"));
            QVERIFY(writeAll(file, "# doc"));
            url = QUrl::fromLocalFile(file);
        }
        QVERIFY(!SecurityScope::makeGrant(url));
        // startAccessing refuses the same addresses.
        QVERIFY(!SecurityScope::startAccessing(url));
    }

    void accessIsCountedPerFolder()
    {
        const QUrl folder = QUrl::fromLocalFile(m_dir->path());
        QVERIFY(!SecurityScope::isAccessing(folder));
        // Starts are counted: two starts need two stops before access ends.
        QVERIFY(SecurityScope::startAccessing(folder));
        QVERIFY(SecurityScope::startAccessing(folder));
        SecurityScope::stopAccessing(folder);
        QVERIFY(SecurityScope::isAccessing(folder));
        SecurityScope::stopAccessing(folder);
        QVERIFY(!SecurityScope::isAccessing(folder));
        SecurityScope::stopAccessing(folder); // an unmatched stop does nothing
        QVERIFY(!SecurityScope::isAccessing(folder));
    }

    void lockedFolderIsNotReadable()
    {
        // The superuser can read the folder whatever its mode, so the check would not apply.
        if (::geteuid() == 0)
            QSKIP("the superuser reads every folder");
        const QString folder = m_dir->filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(SecurityScope::isReadable(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner)); // listed, not searchable
        QVERIFY(!SecurityScope::isReadable(folder));
        QVERIFY(!SecurityScope::startAccessing(QUrl::fromLocalFile(folder)));
        // Restores full owner rights so the temporary folder can be removed.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    void archiveRoundTrip()
    {
        // The support folder does not exist yet; save must create it.
        const QString path = m_dir->filePath(QStringLiteral("support/SecurityScopeBookmarks"));
        SecurityScopeArchive::Grants grants;
        // Paths with spaces, non-ASCII letters, '#' and '%', plus the largest inode and a zero
        // device, exercise encoding and number range.
        grants.insert(QUrl::fromLocalFile(QStringLiteral("/home/ann/Notes and more/ü")),
                      SecurityScopeGrant{ QStringLiteral("/home/ann/Notes and more/ü"), true, 2049, 18446744073709551615ULL });
        grants.insert(QUrl::fromLocalFile(QStringLiteral("/srv/a#b%c")),
                      SecurityScopeGrant{ QStringLiteral("/srv/a#b%c"), true, 0, 7 });

        SecurityScopeArchive archive(path);
        QVERIFY(archive.load().isEmpty()); // no file yet: empty and not damaged
        QVERIFY(!archive.loadedDamagedFile());
        QVERIFY(archive.save(grants)); // makes the folder

        SecurityScopeArchive again(path);
        QCOMPARE(again.load(), grants);
        QVERIFY(!again.loadedDamagedFile());

        // Plain JSON: a root object keyed by the folders' file addresses.
        const QJsonObject root = QJsonDocument::fromJson(readAll(path)).object();
        QCOMPARE(root.keys().size(), 2);
        // '#' and '%' appear percent-encoded in the key, and the inode is written as a string.
        QVERIFY(root.contains(QStringLiteral("file:///srv/a%23b%25c")));
        QCOMPARE(root.value(QStringLiteral("file:///srv/a%23b%25c")).toObject().value(QStringLiteral("inode")).toString(),
                 QStringLiteral("7"));
    }

    void damagedArchiveIsRefusedWholeAndKeptAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Each row breaks one rule. Any of them makes load return nothing and mark the file as
        // damaged.
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("{\"file:///a\": ");
        QTest::newRow("array at root") << QByteArray("[]");
        QTest::newRow("web address key") << "{\"https://example.org/\": " + validRecord + "}";
        QTest::newRow("relative key") << "{\"notes\": " + validRecord + "}";
        QTest::newRow("remote file key") << "{\"file://server/share\": " + validRecord + "}";
        QTest::newRow("record not an object") << QByteArray("{\"file:///srv/notes\": \"bookmark\"}");
        QTest::newRow("missing field") << QByteArray("{\"file:///srv/notes\": {\"path\": \"/srv/notes\", \"readOnly\": true, \"device\": \"1\"}}");
        QTest::newRow("unknown field") << QByteArray("{\"file:///srv/notes\": {\"path\": \"/srv/notes\", \"readOnly\": true, \"device\": \"1\", \"inode\": \"2\", \"x\": 1}}");
        QTest::newRow("relative path") << QByteArray("{\"file:///srv/notes\": {\"path\": \"notes\", \"readOnly\": true, \"device\": \"1\", \"inode\": \"2\"}}");
        QTest::newRow("readOnly as number") << QByteArray("{\"file:///srv/notes\": {\"path\": \"/srv/notes\", \"readOnly\": 1, \"device\": \"1\", \"inode\": \"2\"}}");
        QTest::newRow("device as number") << QByteArray("{\"file:///srv/notes\": {\"path\": \"/srv/notes\", \"readOnly\": true, \"device\": 1, \"inode\": \"2\"}}");
        QTest::newRow("negative inode") << QByteArray("{\"file:///srv/notes\": {\"path\": \"/srv/notes\", \"readOnly\": true, \"device\": \"1\", \"inode\": \"-2\"}}");
        QTest::newRow("inode too large") << QByteArray("{\"file:///srv/notes\": {\"path\": \"/srv/notes\", \"readOnly\": true, \"device\": \"1\", \"inode\": \"18446744073709551616\"}}");
        // One bad entry spoils the whole file, good entries included.
        QTest::newRow("good and bad entry") << "{\"file:///srv/notes\": " + validRecord + ", \"file:///x\": {}}";
    }
    void damagedArchiveIsRefusedWholeAndKeptAside()
    {
        QFETCH(QByteArray, bytes);
        const QString path = m_dir->filePath(QStringLiteral("SecurityScopeBookmarks"));
        QVERIFY(writeAll(path, bytes));

        SecurityScopeArchive archive(path);
        // Loading a damaged file must warn with this message.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^The folder grants file .* no folder grants are used\\.$")));
        QVERIFY(archive.load().isEmpty());
        QVERIFY(archive.loadedDamagedFile());
        QCOMPARE(readAll(path), bytes); // reading never alters it

        SecurityScopeArchive::Grants grants;
        grants.insert(QUrl::fromLocalFile(QStringLiteral("/srv/b")), SecurityScopeGrant{ QStringLiteral("/srv/b"), true, 1, 2 });
        // The first save after a damaged load moves the damaged bytes to ".broken" before writing
        // the new file.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^The unreadable file .* was kept as .*\\.broken\\.$")));
        QVERIFY(archive.save(grants));
        QCOMPARE(readAll(path + QStringLiteral(".broken")), bytes);
        // The file that save wrote reads back with the grants it was given.
        QCOMPARE(SecurityScopeArchive(path).load(), grants);

        // Kept aside once: the next save simply replaces the good file.
        QVERIFY(archive.save({}));
        QCOMPARE(readAll(path + QStringLiteral(".broken")), bytes);
    }

    void failedSaveReportsAndLeavesNothing()
    {
        // A regular file stands where the folder should be, so save cannot create the folder. save
        // fails and leaves the file unchanged.
        const QString blocker = m_dir->filePath(QStringLiteral("not-a-folder"));
        QVERIFY(writeAll(blocker, "x"));
        SecurityScopeArchive archive(blocker + QStringLiteral("/SecurityScopeBookmarks"));
        QVERIFY(!archive.save({}));
        QCOMPARE(readAll(blocker), QByteArray("x"));
    }

    void openPanelIsAnsweredByTheTestHook()
    {
        const QUrl chosen = QUrl::fromLocalFile(m_dir->path());
        // The hook answers the panel without a dialog, returning the chosen folder twice.
        OpenPanel::setTestResponder([&](const OpenPanel&) { return QList<QUrl>{ chosen, chosen }; });
        OpenPanel panel;
        panel.message = QStringLiteral("Pick <b>one</b>");
        panel.prompt = QStringLiteral("Allow");
        panel.canChooseFiles = false;
        panel.canChooseDirectories = true;
        panel.directoryURL = chosen;
        QCOMPARE(panel.runModal(), std::optional<QUrl>(chosen));
        QCOMPARE(panel.urls(), QList<QUrl>{ chosen }); // single selection keeps one

        // An empty answer means the panel was cancelled, so runModal gives nullopt.
        OpenPanel::setTestResponder([](const OpenPanel&) { return QList<QUrl>(); });
        QCOMPARE(OpenPanel().runModal(), std::nullopt);

        // Each run is recorded with the panel's settings and the answer it got. The display-less
        // run comes after this read, so the two runs above account for both records.
        const auto records = OpenPanel::recordedPanels();
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[0].message, QStringLiteral("Pick <b>one</b>"));
        QCOMPARE(records[0].prompt, QStringLiteral("Allow"));
        QCOMPARE(records[0].directoryURL, chosen);
        QVERIFY(records[0].canChooseDirectories && !records[0].canChooseFiles);
        QVERIFY(records[1].answer.isEmpty());

        // Without a responder and without a display a panel cancels rather than hang.
        OpenPanel::setTestResponder({});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Open panel .* cancelled without a display")));
        QCOMPARE(OpenPanel().runModal(), std::nullopt);
        OpenPanel::setTestResponder({});
    }

private:
    // Replaced in init before every test.
    std::unique_ptr<QTemporaryDir> m_dir;
};

MAVU_TEST_MAIN(TestSecurityScope)
#include "tst_securityscope.moc"
