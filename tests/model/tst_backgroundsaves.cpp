// Autosaves are written on a worker while the window goes on: what is edited while one runs
// goes into the next save, and a save that fails keeps every change it held for the next one,
// in both formats. The autosave here is the one leaving the program starts.
#include "TestMain.h"
#include "TestSupport.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/CollectionModel.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "platform/dialog/Toasts.h"
#include "platform/document/UndoManager.h"
#include "platform/document/VersionSnapshots.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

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

// What a collection holds, to compare a file with the collection at the time of its save: each
// app with its icon's bytes and its categories, and each category with its apps in order. Icons
// are read without keeping them, as the grid reads them.
QStringList contentsOf(platform::ManagedObjectContext& c)
{
    QStringList lines;
    const QList<App*> apps = *c.fetch<App>(App::fetchRequest());
    const QList<Category*> categories = *c.fetch<Category>(Category::fetchRequest());
    for (App* app : apps) {
        QStringList inCategories;
        for (Category* category : app->categories().toList())
            inCategories << category->name();
        inCategories.sort();
        lines << QStringLiteral("app %1, icon %2 bytes %3, in %4")
                     .arg(app->title())
                     .arg(app->iconUnretained().size())
                     .arg(QString::number(qHash(app->iconUnretained())), inCategories.join(QLatin1Char('+')));
    }
    for (Category* category : categories) {
        QStringList members;
        for (App* app : category->apps().toList())
            members << app->title();
        lines << QStringLiteral("category %1: %2").arg(category->name(), members.join(QLatin1Char(',')));
    }
    lines.sort();
    return lines;
}

QStringList contentsOfFile(const QString& path, StoreType type)
{
    platform::ManagedObjectContext c(CollectionModel::shared());
    if (!c.open(path, type))
        return { QStringLiteral("(not readable)") };
    return contentsOf(c);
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

    // Each save writes the collection exactly as it was when the save began, across saves that
    // follow each other: apps deleted before or while a save runs, an app added and deleted
    // between two saves, a delete undone, an icon read for the first time while a save writes,
    // apps moved within a category, and a failed save followed by a delete.
    void everySaveWritesTheCollectionAsItWasThen_data() { formats_data(); }
    void everySaveWritesTheCollectionAsItWasThen()
    {
        QFETCH(StoreType, storeType);
        type = storeType;
        path = dir.filePath(
            type == StoreType::Sqlite ? QStringLiteral("Rounds.mavulibrary") : QStringLiteral("Rounds.mavuxmllibrary"));
        {
            platform::ManagedObjectContext c(CollectionModel::shared());
            Category* tools = c.insertNew<Category>();
            tools->setName(QStringLiteral("Tools"));
            for (int i = 0; i < 6; ++i) {
                App* app = c.insertNew<App>();
                app->setTitle(QStringLiteral("App %1").arg(i));
                app->setIcon(QByteArray(100 + i, char('a' + i)));
                tools->apps().append(app);
            }
            QVERIFY(c.saveAs(path, type));
        }
        controller = std::make_unique<DocController>();
        controller->openDocumentWithContentsOfURL(QUrl::fromLocalFile(path), false,
            [this](platform::Document* opened, bool, const QString&) { d = qobject_cast<Document*>(opened); });
        QVERIFY(d);
        d->makeWindowControllers();
        comeBack();
        platform::ManagedObjectContext* c = d->managedObjectContext();
        Category* tools = c->fetch<Category>(Category::fetchRequest())->first();
        const auto saveNow = [&](const char* round, const std::function<void()>& whileItWrites) {
            testsupport::endEventLoopPass();
            const QStringList expected = contentsOf(*c);
            leaveTheProgram();
            QVERIFY2(d->isSavingInBackground(), round);
            whileItWrites();
            testsupport::endEventLoopPass();
            waitForTheSave();
            const QStringList written = contentsOfFile(path, type);
            if (written != expected)
                qWarning() << round << "wrote" << written << "instead of" << expected;
            QVERIFY2(written == expected, round);
            comeBack();
        };

        c->deleteObject(appTitled(QStringLiteral("App 1")));
        appTitled(QStringLiteral("App 2"))->setTitle(QStringLiteral("Second"));
        saveNow("deletes", [&] {
            c->deleteObject(appTitled(QStringLiteral("App 3")));
            QCOMPARE(appTitled(QStringLiteral("App 4"))->icon().size(), 104); // read now, first time
            tools->apps().move(0, 3);
        });
        if (QTest::currentTestFailed())
            return;

        add(QStringLiteral("Passing"));
        c->deleteObject(appTitled(QStringLiteral("Passing")));
        saveNow("added and deleted", [&] { appTitled(QStringLiteral("App 5"))->setIcon(QByteArray(7, 'z')); });
        if (QTest::currentTestFailed())
            return;

        // Deleted and saved, then the delete undone: the next save has the app again.
        c->deleteObject(appTitled(QStringLiteral("App 0")));
        saveNow("deleted", [] {});
        if (QTest::currentTestFailed())
            return;
        d->undoManager()->undo();
        QVERIFY(appTitled(QStringLiteral("App 0")));
        saveNow("undone", [] {});
        if (QTest::currentTestFailed())
            return;

        // A save that fails, then a delete of an app that save held as new, and an edit: the
        // next save leaves the app out.
        const QString blocker = type == StoreType::Sqlite ? path + QStringLiteral("-journal") : path;
        if (type == StoreType::Xml)
            QVERIFY(QFile::rename(path, path + QStringLiteral(".aside")));
        QVERIFY(QDir().mkpath(blocker));
        add(QStringLiteral("Brief"));
        leaveTheProgram();
        waitForTheSave();
        QVERIFY(d->isSaveFailing());
        QVERIFY(QDir(blocker).removeRecursively());
        if (type == StoreType::Xml)
            QVERIFY(QFile::rename(path + QStringLiteral(".aside"), path));
        comeBack();
        c->deleteObject(appTitled(QStringLiteral("Brief")));
        appTitled(QStringLiteral("Second"))->setTitle(QStringLiteral("Second again"));
        testsupport::endEventLoopPass();
        const QStringList expected = contentsOf(*c);
        QVERIFY(!expected.join(QLatin1Char('\n')).contains(QStringLiteral("Brief")));
        leaveTheProgram();
        waitForTheSave();
        QVERIFY(!d->isSaveFailing());
        QCOMPARE(contentsOfFile(path, type), expected);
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
