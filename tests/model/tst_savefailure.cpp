// Nothing is lost when a collection cannot be saved: the edited indicator stays on, a toast says
// so once per failure streak, and ending the program asks what to do with the changes (or, with
// nobody to ask, keeps them in the autosave folder for the next start).
//
// A folder where SQLite wants to write the collection's journal makes every save of it fail;
// it stands in for a full disk or a read-only file, which the tests (running as root, without
// rights to mount a small file system) cannot make.
#include "kit/StyledView.h"
#include "model/App.h"
#include "model/CollectionModel.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "platform/core/Application.h"
#include "platform/core/Folders.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Termination.h"
#include "platform/dialog/Toasts.h"
#include "platform/document/VersionSnapshots.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

#include "AlertResponder.h"
#include "TestSupport.h"
#include "TestMain.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using platform::Alert;
using platform::TerminationReason;

namespace {

int appsInFile(const QString& path)
{
    platform::ManagedObjectContext c(CollectionModel::shared());
    if (!c.open(path, platform::StoreType::Sqlite))
        return -1;
    return c.count(App::fetchRequest());
}

QString autosaveFolder()
{
    return platform::Folders::stateHome() + QStringLiteral("/io.brelmot.mavu/Autosaves");
}

// A collection of one app, opened with its window, whose saves fail until `unblock`.
struct FailingCollection {
    FailingCollection()
        : path(dir.filePath(QStringLiteral("Family.mavulibrary")))
    {
        platform::ManagedObjectContext c(CollectionModel::shared());
        c.insertNew<App>()->setTitle(QStringLiteral("One"));
        c.saveAs(path, platform::StoreType::Sqlite);
        controller.openDocumentWithContentsOfURL(QUrl::fromLocalFile(path), false,
                                                 [this](platform::Document* opened, bool, const QString&) {
                                                     d = qobject_cast<Document*>(opened);
                                                 });
        d->makeWindowControllers();
        block();
    }
    void block() { QDir().mkpath(path + QStringLiteral("-journal")); }
    void unblock() { QDir(path + QStringLiteral("-journal")).removeRecursively(); }
    void edit()
    {
        d->managedObjectContext()->insertNew<App>()->setTitle(QStringLiteral("Edit"));
        testsupport::endEventLoopPass();
    }
    int appsInMemory() const { return d->managedObjectContext()->count(App::fetchRequest()); }

    testsupport::VirtualClock clock;
    DocController controller;
    QTemporaryDir dir;
    QString path;
    Document* d = nullptr;
};

QList<platform::Toast*> failureToasts()
{
    QList<platform::Toast*> out;
    for (platform::Toast* toast : platform::Toasts::shared().messages())
        if (toast->title() == QStringLiteral("Collection not saved"))
            out.append(toast);
    return out;
}

} // namespace

class TestSaveFailure : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        QDir(autosaveFolder()).removeRecursively();
        platform::Toasts::shared().setDelay(1000); // toasts stay while a test looks at them
    }

    void cleanup()
    {
        platform::VersionSnapshots::waitForDone();
        platform::Toasts::shared().dismissAll();
        platform::Toasts::shared().setDelay(0);
    }

    void aFailedAutosaveIsToldOncePerStreak()
    {
        FailingCollection c;
        c.edit();
        c.clock.advance(platform::Document::autosaveDelay());
        QVERIFY(c.d->isSaveFailing());
        QVERIFY(c.d->hasUnautosavedChanges());
        QVERIFY(!c.d->editedIndicator()->isHidden());
        QCOMPARE(failureToasts().size(), 1);
        QVERIFY(failureToasts().first()->text().contains(QStringLiteral("Family.mavulibrary")));
        QVERIFY(failureToasts().first()->text().contains(QStringLiteral("The disk reported an error")));

        // The same streak: no second toast, the indicator stays.
        c.edit();
        c.clock.advance(platform::Document::autosaveDelay());
        c.clock.advance(1.5);
        QCOMPARE(failureToasts().size(), 1);
        QVERIFY(!c.d->editedIndicator()->isHidden());

        // A good save ends the streak and clears the indicator; the next failure is told again.
        c.unblock();
        QVERIFY(c.d->autosaveNow());
        QVERIFY(!c.d->isSaveFailing());
        c.clock.advance(1.1);
        QVERIFY(c.d->editedIndicator()->isHidden());
        QCOMPARE(appsInFile(c.path), 3);
        c.block();
        c.edit();
        c.clock.advance(platform::Document::autosaveDelay());
        QCOMPARE(failureToasts().size(), 2);
    }

    // Once the cause goes away the changes are saved without anyone doing anything: while
    // saving fails it is tried again after 5 seconds, 30 seconds, then every minute.
    void aFailedAutosaveIsTriedAgainWhileItFails()
    {
        FailingCollection c;
        QSignalSpy failures(c.d, &platform::Document::saveFailed);
        c.edit();
        c.clock.advance(platform::Document::autosaveDelay());
        QCOMPARE(failures.size(), 1);
        QCOMPARE(failureToasts().size(), 1);
        QVERIFY2(failureToasts().first()->text().endsWith(
                     QStringLiteral("Saving is tried again in 5 seconds, then after 30 seconds and every minute while it fails.")),
                 qPrintable(failureToasts().first()->text()));

        const QList<double> waits{5, 30, 60, 60};
        for (double wait : waits) {
            c.clock.advance(wait - 0.5);
            const qsizetype before = failures.size();
            c.clock.advance(0.5);
            QCOMPARE(failures.size(), before + 1);
        }
        QCOMPARE(failureToasts().size(), 1); // told once

        c.unblock();
        c.clock.advance(60);
        QVERIFY(!c.d->isSaveFailing());
        QVERIFY(!c.d->hasUnautosavedChanges());
        QCOMPARE(appsInFile(c.path), 2);
        const qsizetype attempts = failures.size();
        c.clock.advance(600);
        QCOMPARE(failures.size(), attempts);
    }

    void endingTheProgramWithUnsavedChanges_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("buttons"); // empty: no question
        QTest::addColumn<bool>("ends");
        QTest::addColumn<int>("appsSavedAs");   // apps in the file chosen by Save As, -1: none
        QTest::addColumn<int>("appsKeptAside"); // apps in "(not saved)" in the autosave folder, -1: none

        const QStringList quitButtons = {QStringLiteral("Save As…"), QStringLiteral("Quit Anyway"),
                                         QStringLiteral("Cancel")};
        const QStringList logOutButtons = {QStringLiteral("Save As…"), QStringLiteral("Cancel")};
        const int quit = int(TerminationReason::Quit);
        const int logOut = int(TerminationReason::LogOut);
        QTest::newRow("quit, cancel") << quit << Alert::ThirdButtonReturn << quitButtons << false << -1 << -1;
        QTest::newRow("quit anyway") << quit << Alert::SecondButtonReturn << quitButtons << true << -1 << -1;
        QTest::newRow("quit, save as") << quit << Alert::FirstButtonReturn << quitButtons << true << 2 << -1;
        QTest::newRow("log out, cancel") << logOut << Alert::SecondButtonReturn << logOutButtons << false << -1 << -1;
        QTest::newRow("log out, save as") << logOut << Alert::FirstButtonReturn << logOutButtons << true << 2 << -1;
        QTest::newRow("signal") << int(TerminationReason::Signal) << 0 << QStringList() << true << -1 << 2;
    }

    void endingTheProgramWithUnsavedChanges()
    {
        QFETCH(int, reason);
        QFETCH(int, answer);
        QFETCH(QStringList, buttons);
        QFETCH(bool, ends);
        QFETCH(int, appsSavedAs);
        QFETCH(int, appsKeptAside);
        testsupport::AlertResponder answers(answer);
        FailingCollection c;
        const QString savedAs = c.dir.filePath(QStringLiteral("Elsewhere.mavulibrary"));
        platform::Document::setSavePanelHook([&](platform::Document*) { return std::optional<QString>(savedAs); });
        c.edit();
        c.clock.advance(platform::Document::autosaveDelay());
        QVERIFY(c.d->isSaveFailing());
        const QString why = c.d->lastSaveError();
        QVERIFY(why.contains(QStringLiteral("The disk reported an error")));

        int terminations = 0;
        QObject observer;
        platform::NotificationCenter::defaultCenter().addObserver(
            &observer, platform::Application::WillTerminateNotification, nullptr,
            [&terminations](const platform::Notification&) { ++terminations; });
        bool ended;
        if (reason == int(TerminationReason::LogOut)) {
            // The session manager ends the program once the review agrees.
            ended = platform::reviewLogOut(true);
        } else {
            platform::terminateFor(TerminationReason(reason));
            ended = terminations == 1;
        }
        platform::Document::setSavePanelHook({});

        QCOMPARE(ended, ends);
        QCOMPARE(answers.alerts().size(), buttons.isEmpty() ? 0 : 1);
        if (!buttons.isEmpty()) {
            const platform::AlertRecord alert = answers.alerts().first();
            QCOMPARE(alert.style, platform::AlertStyle::Critical);
            QCOMPARE(alert.messageText, QStringLiteral("The changes to \"Family.mavulibrary\" could not be saved."));
            QVERIFY(alert.informativeText.startsWith(why));
            QCOMPARE(alert.buttons, buttons);
        }
        // The file keeps its old state; the edit is where the answer put it, or still in memory.
        QCOMPARE(c.appsInMemory(), 2);
        if (!ends)
            QVERIFY(c.d->hasUnautosavedChanges());
        c.unblock();
        QCOMPARE(appsInFile(c.path), 1);
        QCOMPARE(appsInFile(savedAs), appsSavedAs);
        const QString keptAside = autosaveFolder() + QStringLiteral("/Family (not saved).mavulibrary");
        QCOMPARE(appsInFile(keptAside), appsKeptAside);
        if (appsKeptAside < 0)
            return;
        // The next start opens the kept changes again, under their own name.
        delete c.d;
        DocController nextStart;
        QCOMPARE(nextStart.reopenAutosavedDocuments(false, true), 1);
        platform::Document* back = nextStart.documents().value(0);
        QVERIFY(back && back->isUntitled());
        QCOMPARE(back->displayName(), QStringLiteral("Family (not saved)"));
        QCOMPARE(qobject_cast<Document*>(back)->managedObjectContext()->count(App::fetchRequest()), 2);
    }
};

MAVU_TEST_MAIN(TestSaveFailure)
#include "tst_savefailure.moc"
