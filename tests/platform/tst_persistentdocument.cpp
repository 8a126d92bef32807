// Documents kept in store files: change counting, autosave, untitled documents, closing them,
// draft names, opening by type, versions and their leftovers.
#include "model/App.h"
#include "model/CollectionModel.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "platform/core/Application.h"
#include "platform/core/Folders.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/core/NotificationCenter.h"
#include "platform/document/UndoManager.h"
#include "platform/document/VersionBrowser.h"
#include "platform/document/VersionSnapshots.h"
#include "kit/Utility.h"

#include "AlertResponder.h"
#include "TestSupport.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>
#include <QtTest>

using platform::ManagedObjectContext;
using platform::StoreType;
namespace VersionSnapshots = platform::VersionSnapshots;

namespace {

// Writes a fresh store holding `apps` App objects titled "App 0", "App 1" and so on, in the given
// store type, so a test knows how many apps the file holds before it opens it.
void makeCollection(const QString& path, int apps, StoreType type = StoreType::Sqlite)
{
    ManagedObjectContext c(CollectionModel::shared());
    for (int i = 0; i < apps; ++i)
        c.insertNew<App>()->setTitle(QStringLiteral("App %1").arg(i));
    QVERIFY(c.saveAs(path, type));
}

// Counts from a separate context opened on the file, so it reports what is on disk and not what an
// open document holds in memory; -1, unlike 0 for an empty store, means the file would not open as
// that type.
int appsInFile(const QString& path, StoreType type = StoreType::Sqlite)
{
    ManagedObjectContext c(CollectionModel::shared());
    if (!c.open(path, type))
        return -1;
    return c.count(App::fetchRequest());
}

// Counts the document's own context, unsaved insertions included; compare appsInFile, which only
// sees what was written.
int appsIn(platform::PersistentDocument* d)
{
    return d->managedObjectContext()->count(App::fetchRequest());
}

// Each call adds one app titled "Added" and ends the event-loop pass before it returns, so the
// tests treat one call as one change: changesFollowTheUndoManager reverses it with a single
// undo().
void addApp(platform::PersistentDocument* d)
{
    d->managedObjectContext()->insertNew<App>()->setTitle(QStringLiteral("Added"));
    testsupport::endEventLoopPass();
}

::Document* open(DocController& controller, const QString& path)
{
    ::Document* result = nullptr;
    // The result is only seen if the callback runs before this call returns; otherwise, or if the
    // opened document is not a ::Document, the helper returns nullptr, which
    // opensByTheFileExtension expects for a file it refuses.
    controller.openDocumentWithContentsOfURL(QUrl::fromLocalFile(path), false,
                                             [&](platform::Document* d, bool, const QString&) {
                                                 result = qobject_cast<::Document*>(d);
                                             });
    return result;
}

QString autosaveFolder()
{
    // Untitled documents are autosaved under this folder; init empties it before each test, and
    // the untitled tests check paths against it.
    return platform::Folders::stateHome() + QStringLiteral("/io.brelmot.mavu/Autosaves");
}

// A collection file in a temporary folder, opened through a document controller of its own,
// on the virtual clock.
struct OpenedCollection {
    // Members are built in declaration order, so dir exists before path is taken from it, and the
    // controller exists before the file is opened through it.
    explicit OpenedCollection(int apps = 1, const QString& name = QStringLiteral("c.mavulibrary"))
        : path(dir.filePath(name))
    {
        makeCollection(path, apps);
        d = open(controller, path);
    }
    // Declared first, so the virtual clock is in place before the controller is built and is
    // destroyed only after it.
    testsupport::VirtualClock clock;
    DocController controller;
    QTemporaryDir dir;
    QString path;
    ::Document* d = nullptr;
};

} // namespace

class TestPersistentDocument : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs init before every test function, so autosaves and versions left by earlier tests
    // or runs are not counted by checks such as reopenAutosavedDocuments(false) == 1 or
    // versions().size().
    void init()
    {
        QDir(autosaveFolder()).removeRecursively();
        QDir(platform::Folders::stateHome() + QStringLiteral("/io.brelmot.mavu/versions")).removeRecursively();
    }

    // The edited flag follows the undo stack back to the saved point, while unautosaved changes
    // are tracked on their own: an undo clears the first but not the second.
    void changesFollowTheUndoManager()
    {
        OpenedCollection opened;
        ::Document* d = opened.d;
        QVERIFY(d);
        QVERIFY(!d->isDocumentEdited());
        addApp(d);
        QVERIFY(d->isDocumentEdited());
        QVERIFY(d->hasUnautosavedChanges());
        d->undoManager()->undo();
        QVERIFY(!d->isDocumentEdited());
        // Back at the saved count but not what was last written either way: still autosaves.
        QVERIFY(d->hasUnautosavedChanges());
        d->undoManager()->redo();
        QVERIFY(d->isDocumentEdited());
        d->close();
    }

    // The file starts with 1 app. An app is added at t=0, a second at t=3 restarts the delay, and
    // at 3 + delay - 0.5 the file still holds 1; one second later, half a second past the
    // restarted delay, it holds 3.
    void autosavesInPlaceOnceChangesSettle()
    {
        OpenedCollection opened;
        ::Document* d = opened.d;
        addApp(d);
        opened.clock.advance(3.0);
        addApp(d); // a new change starts the delay again
        opened.clock.advance(platform::Document::autosaveDelay() - 0.5);
        QCOMPARE(appsInFile(opened.path), 1);
        opened.clock.advance(1.0);
        QCOMPARE(appsInFile(opened.path), 3);
        QVERIFY(!d->hasUnautosavedChanges());
        d->close();
    }

    // Closing the window with an unsaved app answers the alert with its second button and writes
    // the change into the file, giving 1 + 1 = 2 apps, and the controller no longer lists the
    // document.
    void autosavesWhenTheWindowCloses()
    {
        testsupport::AlertResponder answers(platform::Alert::SecondButtonReturn); // "Close"
        OpenedCollection opened;
        ::Document* d = opened.d;
        d->makeWindowControllers();
        addApp(d);
        d->defaultWindow()->close();
        QVERIFY(d->isClosed());
        QCOMPARE(appsInFile(opened.path), 2);
        QVERIFY(opened.controller.documents().isEmpty());
    }

    // Each row posts one application notification; both are expected to write the unsaved app to
    // the file.
    void autosavesOnDeactivationAndAtQuit_data()
    {
        QTest::addColumn<QString>("notification");
        QTest::newRow("deactivation") << platform::Application::DidResignActiveNotification;
        QTest::newRow("quit") << platform::Application::WillTerminateNotification;
    }

    void autosavesOnDeactivationAndAtQuit()
    {
        QFETCH(QString, notification);
        OpenedCollection opened;
        ::Document* d = opened.d;
        addApp(d);
        QCOMPARE(appsInFile(opened.path), 1);
        // Posted on the default center with the application object as sender, as the document's
        // observers would receive it from the running program.
        platform::NotificationCenter::defaultCenter().post(notification, platform::Application::shared());
        // Leaving the program saves on a worker; quitting saves before it goes on.
        if (notification == platform::Application::DidResignActiveNotification)
            QTRY_VERIFY(!d->isSavingInBackground());
        QCOMPARE(appsInFile(opened.path), 2);
    }

    // An untitled collection has no file of its own, so autosaveNow writes it into the state
    // folder with the library extension, and a new controller can reopen it from there.
    void untitledCollectionsAutosaveUnderTheStateFolder()
    {
        testsupport::VirtualClock clock;
        DocController controller;
        ::Document* d = qobject_cast<::Document*>(controller.openUntitledDocumentAndDisplay(false, nullptr));
        QVERIFY(d);
        QVERIFY(d->isUntitled());
        addApp(d);
        QVERIFY(d->autosaveNow());
        QVERIFY(d->autosavedContentsPath().startsWith(autosaveFolder() + QLatin1Char('/')));
        QVERIFY(d->autosavedContentsPath().endsWith(QStringLiteral(".mavulibrary")));
        QCOMPARE(appsInFile(d->autosavedContentsPath()), 1);
        // A later run gets it back as an untitled collection.
        const QString autosaved = d->autosavedContentsPath();
        // Deleted without close(), so the autosave file has to survive the document for the later
        // controller to find it.
        delete d;
        DocController later;
        // Exactly one document is reopened, because init emptied the autosave folder before this
        // test.
        QCOMPARE(later.reopenAutosavedDocuments(false), 1);
        auto* back = qobject_cast<::Document*>(later.documents().value(0));
        QVERIFY(back && back->isUntitled());
        QCOMPARE(back->autosavedContentsPath(), autosaved);
        QCOMPARE(appsIn(back), 1);
    }

    // Save… writes the collection to the chosen path and removes the autosave; Delete closes with
    // no file and removes it as well; Cancel leaves the document open and keeps the autosave.
    void closingAnEditedUntitledCollection_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("savedToFile");
        QTest::addColumn<bool>("autosaveKept");
        QTest::newRow("Save…") << int(platform::Alert::FirstButtonReturn) << true << true << false;
        QTest::newRow("Delete") << int(platform::Alert::SecondButtonReturn) << true << false << false;
        QTest::newRow("Cancel") << int(platform::Alert::ThirdButtonReturn) << false << false << true;
    }

    void closingAnEditedUntitledCollection()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(bool, savedToFile);
        QFETCH(bool, autosaveKept);
        testsupport::VirtualClock clock;
        testsupport::AlertResponder answers(answer);
        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("Kept"));
        // The hook answers the save panel with a path that has no extension; the test then expects
        // a file with .mavulibrary appended to exist.
        platform::Document::setSavePanelHook([&](platform::Document*) { return std::optional<QString>(chosen); });
        DocController controller;
        auto* d = qobject_cast<::Document*>(controller.openUntitledDocumentAndDisplay(false, nullptr));
        addApp(d);
        QVERIFY(d->autosaveNow());
        const QString autosaved = d->autosavedContentsPath();

        std::optional<bool> reply;
        // The platform's own question, not the collection's Hide/Close/Cancel.
        d->platform::PersistentDocument::canCloseDocument([&](bool ok) { reply = ok; });
        QCOMPARE(reply, std::optional<bool>(closes));
        QCOMPARE(answers.alerts().size(), 1);
        QCOMPARE(answers.alerts().first().messageText,
                 QStringLiteral("Do you want to keep \"Untitled Mavu Collection\"?"));
        QCOMPARE(answers.alerts().first().buttons,
                 (QStringList{QStringLiteral("Save…"), QStringLiteral("Delete"), QStringLiteral("Cancel")}));
        // Only the Save… row is expected to produce the file, and it must hold the one app that
        // was added.
        QCOMPARE(QFile::exists(chosen + QStringLiteral(".mavulibrary")), savedToFile);
        if (savedToFile)
            QCOMPARE(appsInFile(chosen + QStringLiteral(".mavulibrary")), 1);
        QCOMPARE(QFile::exists(autosaved), autosaveKept);
        // The hook is set on the class rather than on this document, so it is cleared before the
        // end; otherwise it would answer the save panels of later tests.
        platform::Document::setSavePanelHook({});
        delete d;
    }

    // The first untitled name has no number, and later ones count up from 2; removing the first
    // frees the plain name, so the next document takes it instead of "3" or "4".
    void untitledDocumentsAreNumberedAfterTheFirst()
    {
        DocController controller;
        QString error;
        auto* first = controller.openUntitledDocumentAndDisplay(false, &error);
        auto* second = controller.openUntitledDocumentAndDisplay(false, &error);
        auto* third = controller.openUntitledDocumentAndDisplay(false, &error);
        QCOMPARE(first->displayName(), QStringLiteral("Untitled Mavu Collection"));
        QCOMPARE(second->displayName(), QStringLiteral("Untitled Mavu Collection 2"));
        QCOMPARE(third->displayName(), QStringLiteral("Untitled Mavu Collection 3"));
        controller.removeDocument(first);
        auto* again = controller.openUntitledDocumentAndDisplay(false, &error);
        QCOMPARE(again->displayName(), QStringLiteral("Untitled Mavu Collection"));
    }

    // A storeType of -1 marks a name that must not open at all.
    void opensByTheFileExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("storeType"); // -1: not opened
        QTest::newRow("SQLite") << QStringLiteral("a.mavulibrary") << int(StoreType::Sqlite);
        QTest::newRow("XML") << QStringLiteral("a.mavuxmllibrary") << int(StoreType::Xml);
        QTest::newRow("upper case") << QStringLiteral("a.MAVULIBRARY") << int(StoreType::Sqlite);
        QTest::newRow("other") << QStringLiteral("a.bin") << -1;
    }

    // The store type comes from the extension, compared without regard to case; a.bin still holds
    // a valid SQLite store from makeCollection, so it is refused by its name and not by its
    // contents.
    void opensByTheFileExtension()
    {
        QFETCH(QString, name);
        QFETCH(int, storeType);
        testsupport::AlertResponder answers;
        DocController controller;
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        makeCollection(path, 2, storeType == int(StoreType::Xml) ? StoreType::Xml : StoreType::Sqlite);
        ::Document* d = open(controller, path);
        // A refused file gives exactly one alert and adds no document to the controller.
        if (storeType < 0) {
            QVERIFY(!d);
            QCOMPARE(answers.alerts().size(), 1);
            QVERIFY(controller.documents().isEmpty());
            return;
        }
        QVERIFY(d);
        QCOMPARE(int(d->managedObjectContext()->fileType()), storeType);
        QCOMPARE(appsIn(d), 2);
        // A second request answers the open document.
        bool alreadyOpen = false;
        // Opening the same path a second time reports the document as already open and does not
        // add a second one.
        controller.openDocumentWithContentsOfURL(QUrl::fromLocalFile(path), false,
                                                 [&](platform::Document*, bool already, const QString&) {
                                                     alreadyOpen = already;
                                                 });
        QVERIFY(alreadyOpen);
        QCOMPARE(controller.documents().size(), 1);
    }

    // Ten edits, each followed by 6 s on the virtual clock, autosave ten times but keep a single
    // version, holding 1 app from the first autosave. An explicit save of the 11th app adds a
    // second version, and a repeated save adds nothing. The 12th app, autosaved, adds no version
    // until close(), which leaves 3 files in the versions folder.
    void versionsCostLittleWhileEditing()
    {
        OpenedCollection opened(0, QStringLiteral("v.mavulibrary"));
        ::Document* d = opened.d;
        // Ten autosaved edits in a minute: one version.
        // (Each snapshot is waited for: in real time it is written long before the next save.)
        for (int i = 0; i < 10; ++i) {
            addApp(d);
            opened.clock.advance(6.0);
            // Snapshots are written off the calling thread, so each one is waited for before the
            // next edit or count.
            VersionSnapshots::waitForDone();
        }
        QCOMPARE(appsInFile(opened.path), 10);
        QCOMPARE(d->versions().size(), 1);
        QCOMPARE(appsInFile(d->versions().first().path), 1);
        // An explicit save keeps one at once; saving again with nothing changed keeps none.
        addApp(d);
        d->saveDocument(nullptr);
        d->saveDocument(nullptr);
        VersionSnapshots::waitForDone();
        QCOMPARE(d->versions().size(), 2);
        QCOMPARE(appsInFile(d->versions().first().path), 11);
        // Changes autosaved since the last version get one at close.
        addApp(d);
        opened.clock.advance(6.0);
        VersionSnapshots::waitForDone();
        QCOMPARE(d->versions().size(), 2);
        const QString folder = platform::PersistentDocument::versionsFolderFor(opened.path);
        d->close();
        VersionSnapshots::waitForDone();
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 3);
    }

    // 24 edits spaced an hour apart on the virtual clock must leave no more than
    // maximumVersionCount versions, and together those versions must take no more than five times
    // the size of the collection file.
    void aDayOfHourlyEditsKeepsAtMostTwentyVersions()
    {
        OpenedCollection opened(0, QStringLiteral("h.mavulibrary"));
        ::Document* d = opened.d;
        for (int hour = 0; hour < 24; ++hour) {
            addApp(d);
            opened.clock.advance(3600.0);
            VersionSnapshots::waitForDone();
        }
        VersionSnapshots::waitForDone();
        const auto versions = d->versions();
        QVERIFY(!versions.isEmpty());
        QVERIFY(versions.size() <= platform::PersistentDocument::maximumVersionCount());
        // The newest stays; each is an hour after the one before it.
        QCOMPARE(appsInFile(versions.first().path), 24);
        // The versions are listed newest first, so each entry is exactly 3600 * 1000 ms older than
        // the one before it.
        for (int i = 1; i < versions.size(); ++i)
            QCOMPARE(versions.at(i - 1).msecsSinceEpoch - versions.at(i).msecsSinceEpoch, qint64(3600 * 1000));
        qint64 total = 0;
        for (const auto& v : versions)
            total += QFileInfo(v.path).size();
        QVERIFY(total <= 5 * QFileInfo(opened.path).size());
    }

    // Three saves keep versions holding 1, 2 and 3 apps, newest first, so versions.last() is the
    // one-app version; a fourth app is then added and left unsaved before the restore.
    void restoringKeepsTheCurrentStateAsAVersion()
    {
        OpenedCollection opened(0, QStringLiteral("r.mavulibrary"));
        ::Document* d = opened.d;
        for (int i = 0; i < 3; ++i) {
            addApp(d);
            d->saveDocument(nullptr);
            VersionSnapshots::waitForDone();
        }
        addApp(d);
        VersionSnapshots::waitForDone();
        const auto versions = d->versions();
        QCOMPARE(versions.size(), 3);
        QSignalSpy replaced(d, &platform::PersistentDocument::contextReplaced);
        // Restoring swaps in a new context, which is why contextReplaced fires exactly once;
        // afterwards both the document and the file hold 1 app and nothing is marked as edited.
        QVERIFY(d->restoreVersion(versions.last(), nullptr));
        QCOMPARE(replaced.size(), 1);
        QCOMPARE(appsIn(d), 1);
        QCOMPARE(appsInFile(opened.path), 1);
        QVERIFY(!d->isDocumentEdited());
        // The state before restoring (with the unsaved fourth app) is a version of its own.
        QCOMPARE(appsInFile(d->versions().first().path), 4);
    }

    // Parts of snapshots cut short go; the part another Mavu is still writing (one quitting
    // while this one starts) stays.
    void snapshotLeftoversAreRemovedAtStart()
    {
        // The collection file does not have to exist; only its versions folder is used.
        const QString folder = platform::PersistentDocument::versionsFolderFor(QStringLiteral("/tmp/x.mavulibrary"));
        QVERIFY(QDir().mkpath(folder));
        // Runs a process that exits straight away, to get the id of a writer that has ended.
        QProcess ended;
        ended.start(QStringLiteral("true"), {});
        QVERIFY(ended.waitForStarted());
        const qint64 endedWriter = ended.processId();
        QVERIFY(ended.waitForFinished());
        const QString running = QString::number(::getppid()); // whoever started the tests runs on
        // Part files with no process id, or with the id of the ended process, count as leftovers;
        // parts that carry a running process's id, and the finished snapshot 50.mavulibrary, must
        // stay.
        const QStringList leftovers = {QStringLiteral("100.mavulibrary.part"),
                                       QStringLiteral("100.mavulibrary.part-journal"),
                                       QStringLiteral("200.mavuxmllibrary.part"),
                                       QStringLiteral("300.mavulibrary.%1.part").arg(endedWriter),
                                       QStringLiteral("300.mavulibrary.%1.part-journal").arg(endedWriter)};
        const QStringList kept = {QStringLiteral("400.mavulibrary.%1.part").arg(running),
                                  QStringLiteral("400.mavulibrary.%1.part-journal").arg(running),
                                  QStringLiteral("50.mavulibrary")};
        for (const QString& name : leftovers + kept) {
            QFile file(folder + QLatin1Char('/') + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Building a controller starts the cleanup; the test waits for snapshot work to finish
        // before it lists the folder.
        DocController starting;
        VersionSnapshots::waitForDone();
        QStringList left = QDir(folder).entryList(QDir::Files);
        QStringList expected = kept;
        left.sort();
        expected.sort();
        QCOMPARE(left, expected);
        // Removes the files the cleanup kept, so that none of them are left in the folder.
        for (const QString& name : kept)
            QFile::remove(folder + QLatin1Char('/') + name);
    }

    // Three saves give three versions. Entering the browser posts the will-enter notification
    // only, and since rows run newest first, restoring row 2 brings back the oldest version with
    // one app; this ends browsing and posts the did-exit notification.
    void theVersionBrowserListsAndRestores()
    {
        OpenedCollection opened(0, QStringLiteral("b.mavulibrary"));
        ::Document* d = opened.d;
        d->makeWindowControllers();
        for (int i = 0; i < 3; ++i) {
            addApp(d);
            d->saveDocument(nullptr);
            VersionSnapshots::waitForDone();
        }
        QStringList posted;
        auto& center = platform::NotificationCenter::defaultCenter();
        // Both observers are tied to this context, so they are dropped from the shared default
        // center when the test returns.
        QObject context;
        for (const QString& name : {platform::Document::WillEnterVersionBrowserNotification,
                                    platform::Document::DidExitVersionBrowserNotification})
            center.addObserver(&context, name, nullptr, [&](const platform::Notification& n) { posted << n.name; });
        d->browseDocumentVersions(nullptr);
        QVERIFY(d->isBrowsingVersions());
        QCOMPARE(posted, QStringList{platform::Document::WillEnterVersionBrowserNotification});
        auto* browser = qobject_cast<platform::VersionBrowser*>(d->versionBrowser());
        QVERIFY(browser);
        QCOMPARE(browser->versionCount(), 3);
        QVERIFY(browser->restoreRow(2)); // the oldest: one app
        QCOMPARE(appsIn(d), 1);
        QVERIFY(!d->isBrowsingVersions());
        QCOMPARE(posted.size(), 2);
        QCOMPARE(posted.last(), platform::Document::DidExitVersionBrowserNotification);
        // Puts the flag on the shared Utility back to false, because that object outlives this
        // test.
        Utility::shared().setBrowsingVersions(false);
    }
};

MAVU_TEST_MAIN(TestPersistentDocument)
#include "tst_persistentdocument.moc"
