// A collection file that cannot be written for a while loses nothing: saved as soon as its
// volume becomes writable again, even when it was read-only when it was first saved; and,
// when the program ends while another program holds the file locked, kept aside whole
// (every app with its icon) within seconds.
//
// The read-only volume is a read-only bind mount of the collection's folder (the test needs
// root, as mounting does; chmod does not stop root from writing). The lock is held by another
// process: this test program started again, holding BEGIN EXCLUSIVE on the file.
#include "CollectionFixtures.h"
#include "CollectionWindowFixture.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "collection/CategoryLabelTextField.h"
#include "collection/ViewController.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/CollectionModel.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "platform/core/Application.h"
#include "platform/core/Folders.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/TerminationSignals.h"
#include "platform/dialog/Toasts.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QtTest>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

const char* lockHolderVariable = "MAVU_HOLD_COLLECTION_LOCKED";

// The other program: takes the file's exclusive lock, says so, and holds it until its input ends.
int holdLocked(const QByteArray& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.constData(), &db) != SQLITE_OK
        || sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return 2;
    std::printf("locked\n");
    std::fflush(stdout);
    char buffer[64];
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) { }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}

// A folder seen read-only through a bind mount of itself, until made writable again.
class ReadOnlyPlace {
public:
    ~ReadOnlyPlace() { unmount(); }
    void unmount()
    {
        if (!m_folder.isEmpty())
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
        m_folder.clear();
    }
    bool makeReadOnly(const QString& folder)
    {
        const QByteArray path = QFile::encodeName(folder);
        if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0) {
            m_problem = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        m_folder = folder;
        return remount(MS_RDONLY);
    }
    bool makeWritable() { return remount(0); }
    QString problem() const { return m_problem; }

private:
    bool remount(unsigned long flags)
    {
        if (::mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr, MS_REMOUNT | MS_BIND | flags, nullptr)
            == 0)
            return true;
        m_problem = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }

    QString m_folder;
    QString m_problem;
};

QString keptAsidePath()
{
    return platform::Folders::stateHome()
        + QStringLiteral("/io.brelmot.mavu/Autosaves/Collection (not saved).mavulibrary");
}

QByteArray iconOf(int app)
{
    return testsupport::pngData(QSize(64, 64), QColor::fromHsv((app * 17) % 360, 200, 200));
}

// Edit › New Category, a name typed and Return, as a person makes one.
bool makeCategoryInTheWindow(testsupport::CollectionWindowFixture& collection, const QString& name)
{
    collection.window()->activateWindow();
    if (!QTest::qWaitForWindowActive(collection.window()))
        return false;
    if (!collection.choose(QStringLiteral("Edit"), QStringLiteral("New Category")))
        return false;
    CategoryLabelTextField* field = collection.viewController()->categoryLabel();
    QTest::keyClicks(field, name);
    QTest::keyClick(field, Qt::Key_Return);
    testsupport::endEventLoopPass();
    return true;
}

bool waitForTheSave(Document* document)
{
    return QTest::qWaitFor([document] { return !document->isSavingInBackground(); }, 20000);
}

} // namespace

class TestUnwritableCollection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Started again as the other program (the variable names the file), it holds the lock.
    void initTestCase()
    {
        const QByteArray lockPath = qgetenv(lockHolderVariable);
        if (!lockPath.isEmpty())
            std::_Exit(holdLocked(lockPath));
        platform::Toasts::shared().setDelay(1000);
    }

    void cleanup()
    {
        platform::Toasts::shared().dismissAll();
        QFile::remove(keptAsidePath());
    }

    // The collection's volume is read-only when it is opened and first saved (a stick mounted
    // read-only, then remounted read-write): once writable, the next try saves the edit, with
    // no new edit to prompt it, and the file holds it.
    void aCollectionFirstSavedReadOnlyIsSavedOnceWritable()
    {
        testsupport::VirtualClock clock;
        ReadOnlyPlace place;
        bool readOnly = false;
        testsupport::CollectionWindowFixture collection(
            [](platform::ManagedObjectContext& c) { c.insertNew<Category>()->setName(QStringLiteral("Work")); },
            QStringLiteral("Collection.mavulibrary"), [&](const QString& folder) { readOnly = place.makeReadOnly(folder); });
        // Gone before the collection's folder is.
        const auto unmount = qScopeGuard([&place] { place.unmount(); });
        if (!readOnly)
            QSKIP(qPrintable(QStringLiteral("no read-only mount of the test's own: ") + place.problem()));
        QVERIFY(collection.isOpen());
        Document* document = collection.document();
        QVERIFY(makeCategoryInTheWindow(collection, QStringLiteral("Games")));

        clock.advance(platform::Document::autosaveDelay());
        QVERIFY(waitForTheSave(document));
        QVERIFY(document->isSaveFailing());
        QVERIFY2(document->lastSaveError().contains(QStringLiteral("cannot be written")),
            qPrintable(document->lastSaveError()));

        QVERIFY2(place.makeWritable(), qPrintable(place.problem()));
        clock.advance(platform::Document::retryDelay(1));
        QVERIFY(waitForTheSave(document));
        QVERIFY2(!document->isSaveFailing(), qPrintable(document->lastSaveError()));
        QVERIFY(!document->hasUnautosavedChanges());

        const auto onDisk = collection.reopened();
        QVERIFY(onDisk);
        QVERIFY(testsupport::categoryNames(onDisk->fetch<Category>(Category::fetchRequest()))
                    .contains(QStringLiteral("Games")));
    }

    // Another program holds the collection locked while its save fails, and the program is
    // ended by a termination signal: the changes are kept aside whole, every app (those of the
    // category not shown too) with its icon, although the grid reads icons without keeping
    // them, so each is still in the locked file; and ending waits for that file once, not once
    // per icon.
    void aCollectionLockedByAnotherProgramIsKeptAsideWholeAndSoon()
    {
        constexpr int apps = 20;
        testsupport::VirtualClock clock;
        testsupport::CollectionWindowFixture collection([](platform::ManagedObjectContext& c) {
            auto* shown = c.insertNew<Category>();
            shown->setName(QStringLiteral("Shown"));
            auto* other = c.insertNew<Category>();
            other->setName(QStringLiteral("Other"));
            for (int i = 0; i < apps; ++i) {
                App* app = c.insertNew<App>();
                app->setTitle(QStringLiteral("App %1").arg(i));
                app->setIcon(iconOf(i));
                (i < apps / 2 ? shown : other)->apps().append(app);
            }
        });
        QVERIFY(collection.isOpen());
        Document* document = collection.document();

        QProcess holder;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(lockHolderVariable), collection.path());
        holder.setProcessEnvironment(environment);
        holder.start(QCoreApplication::applicationFilePath(), { QStringLiteral("TestUnwritableCollection") });
        QVERIFY(holder.waitForStarted());
        // (Its test header comes first.)
        QVERIFY(QTest::qWaitFor(
            [&holder] { return holder.canReadLine() && holder.readLine().trimmed() == "locked"; }, 20000));
        const auto releaseLock = qScopeGuard([&holder] {
            holder.closeWriteChannel();
            if (!holder.waitForFinished(10000))
                holder.kill();
        });

        QVERIFY(makeCategoryInTheWindow(collection, QStringLiteral("Games")));
        clock.advance(platform::Document::autosaveDelay());
        QVERIFY(waitForTheSave(document));
        QVERIFY(document->isSaveFailing());
        QVERIFY2(document->lastSaveError().contains(QStringLiteral("Another program")),
            qPrintable(document->lastSaveError()));

        bool ended = false;
        QObject observer;
        platform::NotificationCenter::defaultCenter().addObserver(&observer,
            platform::Application::WillTerminateNotification, nullptr,
            [&ended](const platform::Notification&) { ended = true; });
        platform::installTerminationSignalHandlers();
        QElapsedTimer ending;
        ending.start();
        QCOMPARE(::kill(::getpid(), SIGTERM), 0);
        QVERIFY(QTest::qWaitFor([&ended] { return ended; }, 120000));
        const qint64 endingMsecs = ending.elapsed();

        platform::ManagedObjectContext kept(CollectionModel::shared());
        platform::StoreError error;
        QVERIFY2(kept.open(keptAsidePath(), platform::StoreType::Sqlite, &error), qPrintable(error.message));
        const QStringList keptCategories = testsupport::categoryNames(kept.fetch<Category>(Category::fetchRequest()));
        for (const char* name : { "Games", "Other", "Shown" })
            QVERIFY2(keptCategories.contains(QLatin1String(name)), name);
        const auto keptApps = kept.fetch<App>(App::fetchRequest());
        QCOMPARE(keptApps->size(), apps);
        QStringList withoutIcon;
        for (App* app : *keptApps) {
            const int number = app->title().section(QLatin1Char(' '), 1).toInt();
            if (app->icon() != iconOf(number))
                withoutIcon << app->title();
        }
        QVERIFY2(withoutIcon.isEmpty(), qPrintable(QStringLiteral("without their icons: ") + withoutIcon.join(QStringLiteral(", "))));
        // A bound, not a measurement: one wait for the locked file, not one per icon.
        QVERIFY2(endingMsecs < 10000, qPrintable(QStringLiteral("ending took %1 ms").arg(endingMsecs)));
    }
};

MAVU_TEST_MAIN(TestUnwritableCollection)
#include "tst_unwritablecollection.moc"
