// Autosaves are written on a worker while the window goes on: what is edited while one runs
// goes into the next save, and a save that fails keeps every change it held for the next one,
// in both formats. The autosave here is the one leaving the program starts.
#include "model/App.h"
#include "model/CollectionModel.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "platform/dialog/Toasts.h"
#include "platform/document/VersionSnapshots.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

#include "TestMain.h"
#include "TestSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

using platform::StoreType;


namespace {

QStringList titlesInFile(const QString& path, StoreType type)
{
    platform::ManagedObjectContext c(CollectionModel::shared());
    if (!c.open(path, type))
        return {QStringLiteral("(not readable)")};
    QStringList titles;
    const auto apps = c.fetch<App>(App::fetchRequest());
    for (App* app : *apps)
        titles << app->title();
    titles.sort();
    return titles;
}

// Leaving the program for another one, and coming back.
void leaveTheProgram()
{
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
}
void comeBack()
{
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
}

} // namespace

class TestBackgroundSaves : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path;
    StoreType type = StoreType::Sqlite;
    std::unique_ptr<DocController> controller;
    Document* d = nullptr;

    // A collection holding the app "One", opened with its window.
    void open(StoreType storeType)
    {
        type = storeType;
        path = dir.filePath(type == StoreType::Sqlite ? QStringLiteral("Saves.mavulibrary")
                                                      : QStringLiteral("Saves.mavuxmllibrary"));
        {
            platform::ManagedObjectContext c(CollectionModel::shared());
            c.insertNew<App>()->setTitle(QStringLiteral("One"));
            QVERIFY(c.saveAs(path, type));
        }
        controller = std::make_unique<DocController>();
        controller->openDocumentWithContentsOfURL(QUrl::fromLocalFile(path), false,
                                                  [this](platform::Document* opened, bool, const QString&) {
                                                      d = qobject_cast<Document*>(opened);
                                                  });
        QVERIFY(d);
        d->makeWindowControllers();
        comeBack();
    }

    void add(const QString& title)
    {
        d->managedObjectContext()->insertNew<App>()->setTitle(title);
        testsupport::endEventLoopPass();
    }

    App* appTitled(const QString& title) const
    {
        const auto apps = d->managedObjectContext()->fetch<App>(App::fetchRequest());
        for (App* app : *apps)
            if (app->title() == title)
                return app;
        return nullptr;
    }

    void waitForTheSave() { QTRY_VERIFY_WITH_TIMEOUT(!d->isSavingInBackground(), 20000); }

private Q_SLOTS:
    void formats_data()
    {
        QTest::addColumn<StoreType>("storeType");
        QTest::newRow("SQLite") << StoreType::Sqlite;
        QTest::newRow("XML") << StoreType::Xml;
    }

    void init() { platform::Toasts::shared().setDelay(1000); }

    void cleanup()
    {
        if (d)
            d->close();
        d = nullptr;
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::VersionSnapshots::waitForDone();
        platform::Toasts::shared().dismissAll();
        platform::Toasts::shared().setDelay(0);
        QFile::remove(path);
    }

    void editsDuringASaveGoIntoTheNext_data() { formats_data(); }
    void editsDuringASaveGoIntoTheNext()
    {
        QFETCH(StoreType, storeType);
        open(storeType);
        add(QStringLiteral("Two"));
        leaveTheProgram();
        QVERIFY(d->isSavingInBackground());
        // Still in the pass that started the save: whatever the worker has done, this edit
        // is not part of what it writes.
        add(QStringLiteral("Three"));
        appTitled(QStringLiteral("One"))->setTitle(QStringLiteral("First"));
        testsupport::endEventLoopPass();
        waitForTheSave();
        QCOMPARE(titlesInFile(path, type), QStringList({"One", "Two"}));
        QVERIFY(d->hasUnautosavedChanges());
        QVERIFY(d->isDocumentEdited());

        comeBack();
        leaveTheProgram();
        waitForTheSave();
        QCOMPARE(titlesInFile(path, type), QStringList({"First", "Three", "Two"}));
        QVERIFY(!d->hasUnautosavedChanges());
        QVERIFY(!d->isDocumentEdited());
    }

    // A save that fails writes nothing, and the next one writes all it held: new apps and
    // changed ones.
    void aFailedSaveKeepsItsChanges_data() { formats_data(); }
    void aFailedSaveKeepsItsChanges()
    {
        QFETCH(StoreType, storeType);
        open(storeType);
        // A folder where the journal (SQLite) or the file (XML) must go makes the write fail.
        const QString blocker = type == StoreType::Sqlite ? path + QStringLiteral("-journal") : path;
        if (type == StoreType::Xml)
            QVERIFY(QFile::rename(path, path + QStringLiteral(".aside")));
        QVERIFY(QDir().mkpath(blocker));

        add(QStringLiteral("Two"));
        appTitled(QStringLiteral("One"))->setTitle(QStringLiteral("First"));
        testsupport::endEventLoopPass();
        leaveTheProgram();
        waitForTheSave();
        QVERIFY(d->isSaveFailing());
        QVERIFY(d->hasUnautosavedChanges());

        QVERIFY(QDir(blocker).removeRecursively());
        if (type == StoreType::Xml)
            QVERIFY(QFile::rename(path + QStringLiteral(".aside"), path));
        comeBack();
        leaveTheProgram();
        waitForTheSave();
        QVERIFY(!d->isSaveFailing());
        QCOMPARE(titlesInFile(path, type), QStringList({"First", "Two"}));
    }

    // Closing while a save runs waits for it, then saves what came after.
    void closingWaitsForTheSaveUnderWay_data() { formats_data(); }
    void closingWaitsForTheSaveUnderWay()
    {
        QFETCH(StoreType, storeType);
        open(storeType);
        add(QStringLiteral("Two"));
        leaveTheProgram();
        add(QStringLiteral("Three"));
        d->close();
        d = nullptr;
        QCOMPARE(titlesInFile(path, type), QStringList({"One", "Three", "Two"}));
    }
};

MAVU_TEST_MAIN(TestBackgroundSaves)
#include "tst_backgroundsaves.moc"
