// The keeper of folder grants around local documents: readable folders at once, stored grants
// restored (also after a restart, by whole path components, the deepest first), the person asked
// through the open panel (granting, cancelling, picking a folder that does not hold the
// document), stale grants, one access at a time, and the archive in the support folder.
//
// Tests run as any user, root included, so a folder that cannot be read is one that is not there:
// documents whose folder is missing stand for documents in folders the program may not read.
#include "model/SecurityScopeManager.h"
#include "platform/dialog/OpenPanel.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using platform::OpenPanel;
using platform::SecurityScope::isAccessing;

namespace {

using testsupport::readAll;

// Answers every open panel with `answer` (relative to the test folder; empty cancels) for the
// life of the scope.
class PanelAnswer {
public:
    explicit PanelAnswer(const QString& answer)
    {
        OpenPanel::setTestResponder([answer](const OpenPanel&) {
            return answer.isEmpty() ? QList<QUrl>() : QList<QUrl>{ QUrl::fromLocalFile(answer) };
        });
    }
    ~PanelAnswer() { OpenPanel::setTestResponder({}); }
    qsizetype shown() const { return OpenPanel::recordedPanels().size(); }
};

} // namespace

class TestSecurityScopeManager : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // A new temporary folder for each test; resetting the pointer deletes the previous test's
        // folder, so no grants archive carries over from one test to the next.
        m_world.reset(new QTemporaryDir);
        QVERIFY(m_world->isValid());
        // Points the data folder into the test folder, which is where archivePath() looks for the
        // grants archive.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_world->filePath(QStringLiteral("data"))));
        // Only these folders exist. "doc" shares its first letters with "docs" but is not above
        // it, and no "missing" folder is ever made.
        for (const char* folder : { "docs/sub", "doc", "other", "a/b/c" })
            QVERIFY(QDir().mkpath(path(QString::fromLatin1(folder))));
    }

    // The document's folder exists, so access is granted at once: the panel is not shown, no grant
    // is stored and no scoped access starts.
    void readableFolderAnswersAtOnce()
    {
        PanelAnswer panel(QString{});
        SecurityScopeManager manager;
        QVERIFY(manager.startAccess(url(QStringLiteral("docs/readme.md"))));
        QCOMPARE(manager.baseURL(), url(QStringLiteral("docs")));
        QCOMPARE(panel.shown(), 0);
        QVERIFY(!manager.securityScopeAccessActive());
        QVERIFY(!QFile::exists(archivePath()));
        manager.stopAccess();
        QVERIFY(!manager.securityScopeAccessActive());
    }

    // A web address is refused before any panel is shown, even though the panel has an answer that
    // would grant it.
    void notLocalDocumentsAreRefused()
    {
        PanelAnswer panel(path(QStringLiteral("docs")));
        SecurityScopeManager manager;
        QVERIFY(!manager.startAccess(QUrl(QStringLiteral("https://example.org/docs/readme.md"))));
        QCOMPARE(panel.shown(), 0);
    }

    void askingThePerson_data()
    {
        QTest::addColumn<QString>("answer"); // the folder picked; empty cancels
        QTest::addColumn<bool>("granted");
        QTest::newRow("grants the folder above") << "docs" << true;
        // path("") is the test folder itself, which holds docs and so can serve the document.
        QTest::newRow("grants a folder further up") << "" << true; // the test folder itself
        // "-" is turned into an empty answer in askingThePerson, which makes the panel return no
        // folder.
        QTest::newRow("cancels") << "-" << false;
        QTest::newRow("picks an unrelated folder") << "other" << false;
        QTest::newRow("picks a folder with the same start") << "doc" << false;
        // docs/sub is inside docs, not above docs/missing, so it cannot serve the document.
        QTest::newRow("picks a folder below") << "docs/sub" << false;
    }
    void askingThePerson()
    {
        QFETCH(QString, answer);
        QFETCH(bool, granted);
        // Maps "-" to an empty string so the panel cancels; every other answer becomes an absolute
        // path inside the test folder.
        PanelAnswer panel(answer == QLatin1String("-") ? QString() : path(answer));
        SecurityScopeManager manager;
        // docs/missing does not exist, so the manager has to ask through the panel.
        const QUrl document = url(QStringLiteral("docs/missing/readme.md"));

        QCOMPARE(manager.startAccess(document), granted);
        QCOMPARE(manager.securityScopeAccessActive(), granted);

        const auto shown = OpenPanel::recordedPanels();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].message, QStringLiteral("Please select the folder containing your document to allow Mavu to access other resources files."));
        QCOMPARE(shown[0].prompt, QStringLiteral("Allow Access"));
        // The panel opens at the document's own folder even though that folder does not exist.
        QCOMPARE(shown[0].directoryURL, url(QStringLiteral("docs/missing")));
        QVERIFY(shown[0].canChooseDirectories && !shown[0].canChooseFiles && !shown[0].allowsMultipleSelection);

        // A refusal must leave nothing behind: no grant in memory and no archive on disk.
        if (!granted) {
            QVERIFY(manager.bookmarks().isEmpty());
            QVERIFY(!QFile::exists(archivePath()));
            return;
        }
        // For the "" row this is the test folder's own address.
        const QUrl folder = url(answer);
        QCOMPARE(manager.bookmark(), folder);
        QCOMPARE(manager.baseURL(), folder);
        QVERIFY(isAccessing(folder));
        manager.stopAccess();
        QVERIFY(!isAccessing(folder));
        QVERIFY(!manager.securityScopeAccessActive());

        // The grant is in the archive of the support folder, keyed by the folder's address.
        const QJsonObject root = QJsonDocument::fromJson(readAll(archivePath())).object();
        // Exactly one entry is stored, keyed by the fully encoded address of the granted folder
        // and not by the document's address.
        QCOMPARE(root.keys(), QStringList{ folder.toString(QUrl::FullyEncoded) });
    }

    void storedGrantServesAfterARestart()
    {
        {
            // The first manager is destroyed at the end of this scope, so the second one can only
            // know the grant through the archive.
            PanelAnswer panel(path(QStringLiteral("docs")));
            SecurityScopeManager manager;
            QVERIFY(manager.startAccess(url(QStringLiteral("docs/missing/readme.md"))));
            manager.stopAccess();
        }
        PanelAnswer panel(QString{}); // would refuse, but is not asked
        SecurityScopeManager restarted;
        QVERIFY(restarted.startAccess(url(QStringLiteral("docs/missing/other.md"))));
        // A second document, deeper under docs, is served by the same stored grant without asking.
        QVERIFY(restarted.startAccess(url(QStringLiteral("docs/sub/deeper/missing/page.html"))));
        QCOMPARE(restarted.bookmark(), url(QStringLiteral("docs")));
        QCOMPARE(panel.shown(), 0);
        restarted.stopAccess();
    }

    void storedGrantsMatchByWholeComponents_data()
    {
        QTest::addColumn<QStringList>("grants");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("servedBy"); // empty: not served, the person is asked
        const QStringList ab{ QStringLiteral("a/b") };
        QTest::newRow("the granted folder's child") << ab << "a/b/x/doc.md" << "a/b";
        QTest::newRow("deep below") << ab << "a/b/c/x/y/doc.md" << "a/b";
        // "a/bc" starts with the text "a/b" but is a different folder, so the grant does not cover
        // it.
        QTest::newRow("same text start") << ab << "a/bc/doc.md" << "";
        QTest::newRow("beside") << ab << "a/x/doc.md" << "";
        // The grants are stored in the order a, a/b/c, a/b, so it is depth, not storing order,
        // that picks a/b/c.
        QTest::newRow("deepest wins") << QStringList{ QStringLiteral("a"), QStringLiteral("a/b/c"), QStringLiteral("a/b") }
                                      << "a/b/c/x/doc.md" << "a/b/c";
        // a/b/c does not hold a/b/x, so the grant for a, the only one that does, serves it.
        QTest::newRow("upper one serves the rest") << QStringList{ QStringLiteral("a"), QStringLiteral("a/b/c") }
                                                   << "a/b/x/doc.md" << "a";
    }
    void storedGrantsMatchByWholeComponents()
    {
        QFETCH(QStringList, grants);
        QFETCH(QString, document);
        QFETCH(QString, servedBy);
        {
            // Stores the grants through a separate manager that is gone before the tested one is
            // made.
            SecurityScopeManager setup;
            for (const QString& grant : grants)
                QVERIFY(setup.storeBookmark(url(grant)));
        }
        // The panel cancels, so any success has to come from a stored grant; a failure shows
        // exactly one panel.
        PanelAnswer panel(QString{});
        SecurityScopeManager manager;
        QCOMPARE(manager.startAccess(url(document)), !servedBy.isEmpty());
        QCOMPARE(panel.shown(), servedBy.isEmpty() ? 1 : 0);
        if (!servedBy.isEmpty())
            QCOMPARE(manager.bookmark(), url(servedBy));
        manager.stopAccess();
    }

    void staleGrantServesOnceAndIsForgottenForItsOwnFolder_data()
    {
        QTest::addColumn<QString>("granted");
        QTest::addColumn<bool>("forgotten");
        QTest::newRow("stored for the document's folder") << "a/b" << true;
        QTest::newRow("stored above it") << "a" << false;
    }
    void staleGrantServesOnceAndIsForgottenForItsOwnFolder()
    {
        QFETCH(QString, granted);
        QFETCH(bool, forgotten);
        SecurityScopeManager manager;
        QVERIFY(manager.storeBookmark(url(granted)));
        const QByteArray archived = readAll(archivePath());

        // Another folder takes the place of the granted one.
        QVERIFY(QDir().rename(path(granted), m_world->filePath(QStringLiteral("moved-away"))));
        QVERIFY(QDir().mkpath(path(QStringLiteral("a/b"))));

        // A readable document sets the folder; its grant is then restored directly.
        QVERIFY(manager.startAccess(url(QStringLiteral("a/b/readme.md"))));
        // The first restore still succeeds on the replaced folder.
        QVERIFY(manager.restoreAccess());
        QCOMPARE(manager.bookmark(), url(granted));
        // Only a grant stored for the document's own folder a/b is dropped from memory; a grant
        // for "a" stays and can be restored again.
        QCOMPARE(manager.bookmarks().contains(url(granted)), !forgotten);
        QCOMPARE(manager.restoreAccess(), !forgotten);
        // The file on disk has the same bytes as before the folder was replaced.
        QCOMPARE(readAll(archivePath()), archived); // the archive keeps it until the next grant
    }

    void grantThatNoLongerResolvesAsksAgain()
    {
        {
            SecurityScopeManager setup;
            QVERIFY(setup.storeBookmark(url(QStringLiteral("a/b"))));
        }
        // With a/b gone, its stored grant can no longer be resolved, so the panel is shown and the
        // person picks a.
        QVERIFY(QDir(path(QStringLiteral("a/b"))).removeRecursively());
        PanelAnswer panel(path(QStringLiteral("a")));
        SecurityScopeManager manager;
        QVERIFY(manager.startAccess(url(QStringLiteral("a/b/doc.md"))));
        QCOMPARE(panel.shown(), 1);
        QCOMPARE(manager.bookmark(), url(QStringLiteral("a")));
        // Two entries: the stale a/b grant is still listed next to the new grant for a.
        QCOMPARE(manager.bookmarks().size(), 2);
        manager.stopAccess();
    }

    void oneAccessAtATime()
    {
        SecurityScopeManager manager;
        // Both grants are stored before any access, so both starts below are served without a
        // panel.
        QVERIFY(manager.storeBookmark(url(QStringLiteral("docs"))));
        QVERIFY(manager.storeBookmark(url(QStringLiteral("other"))));

        QVERIFY(manager.startAccess(url(QStringLiteral("docs/missing/a.md"))));
        QVERIFY(isAccessing(url(QStringLiteral("docs"))));
        // A second start without a stop ends the first access before it begins.
        QVERIFY(manager.startAccess(url(QStringLiteral("other/missing/b.md"))));
        QVERIFY(!isAccessing(url(QStringLiteral("docs"))));
        QVERIFY(isAccessing(url(QStringLiteral("other"))));
        manager.stopAccess();
        QVERIFY(!isAccessing(url(QStringLiteral("other"))));

        // A stop without an open access only clears the flag.
        manager.setSecurityScopeAccessActive(true);
        manager.stopAccess();
        QVERIFY(!manager.securityScopeAccessActive());
    }

    void damagedArchiveIsKeptAsideAtTheFirstGrant()
    {
        // The data folder does not exist after init, so it has to be made before a damaged file
        // can be written there.
        QVERIFY(QDir().mkpath(QFileInfo(archivePath()).path()));
        QFile file(archivePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a grants file");
        file.close();

        PanelAnswer panel(path(QStringLiteral("docs")));
        SecurityScopeManager manager;
        // Expects two warnings, one about the unreadable grants file and one naming where it was
        // kept; any other warning fails the test.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^The folder grants file ")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^The unreadable file .* was kept as ")));
        QVERIFY(manager.startAccess(url(QStringLiteral("docs/missing/readme.md"))));
        manager.stopAccess();
        // The damaged content is kept word for word in a ".broken" file next to the archive.
        QCOMPARE(readAll(archivePath() + QStringLiteral(".broken")), QByteArray("not a grants file"));
        // A fresh manager reads the rewritten archive and finds only the new docs grant.
        QCOMPARE(SecurityScopeManager().bookmarks().keys(), QList<QUrl>{ url(QStringLiteral("docs")) });
    }

    void sharedKeeperIsOne()
    {
        // Two calls return the same object.
        QCOMPARE(&SecurityScopeManager::shared(), &SecurityScopeManager::shared());
    }

private:
    QString path(const QString& relative) const
    {
        // An empty path means the test folder itself, as used by the "grants a folder further up"
        // row.
        return relative.isEmpty() ? m_world->path() : m_world->filePath(relative);
    }
    QUrl url(const QString& relative) const { return QUrl::fromLocalFile(path(relative)); }
    QString archivePath() const
    {
        // Lies under the data folder that init points XDG_DATA_HOME at.
        return m_world->filePath(QStringLiteral("data/io.brelmot.mavu/SecurityScopeBookmarks"));
    }

    // Replaced in each init; the tests use it through path() and url().
    std::unique_ptr<QTemporaryDir> m_world;
};

MAVU_TEST_MAIN(TestSecurityScopeManager)
#include "tst_securityscopemanager.moc"
