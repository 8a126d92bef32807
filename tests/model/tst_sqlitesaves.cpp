// Saving a SQLite collection while something else has a hand on the file: another connection
// holding a write lock for a moment, and a save of the old file that was cut short, leaving its
// journal beside it, when "Save As" replaces that file.
#include "TestSupport.h"
#include "model/App.h"
#include "model/CollectionModel.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/SqliteStore.h"
#include "TestMain.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <future>
#include <sqlite3.h>
#include <thread>

using platform::ManagedObjectContext;
using platform::SqliteStore;
using platform::StoreError;
using platform::StoreType;

namespace {

using testsupport::readAll;

QStringList titles(const QString& path)
{
    ManagedObjectContext c(CollectionModel::shared());
    StoreError error;
    if (!c.open(path, StoreType::Sqlite, &error))
        return { QStringLiteral("refused: ") + error.detail };
    QStringList out;
    const auto apps = c.fetch<App>(App::fetchRequest());
    for (App* a : *apps)
        out << a->title();
    out.sort();
    return out;
}

void makeCollection(const QString& path, const QStringList& titles, int iconBytes = 0)
{
    ManagedObjectContext c(CollectionModel::shared());
    for (const QString& t : titles) {
        App* a = c.insertNew<App>();
        a->setTitle(t);
        if (iconBytes > 0)
            a->setIcon(QByteArray(iconBytes, char(t.size())));
    }
    QVERIFY(c.saveAs(path, StoreType::Sqlite));
}

// Another program's connection holding the write lock of a file on a thread of its own, until
// `release` is called or, with a hold time, until that time has passed.
class LockHolder {
public:
    LockHolder(const QString& path, std::chrono::milliseconds hold = std::chrono::milliseconds::max())
    {
        std::promise<bool> locked;
        auto isLocked = locked.get_future();
        m_thread = std::thread([this, file = QFile::encodeName(path), hold, locked = std::move(locked)]() mutable {
            sqlite3* db = nullptr;
            const bool ok = sqlite3_open(file.constData(), &db) == SQLITE_OK
                && sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
            locked.set_value(ok);
            if (hold == std::chrono::milliseconds::max())
                m_release.get_future().wait();
            else
                std::this_thread::sleep_for(hold);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
        m_locked = isLocked.get();
    }
    ~LockHolder() { release(); }
    bool isLocked() const { return m_locked; }
    void release()
    {
        if (!m_thread.joinable())
            return;
        if (!m_released) {
            m_released = true;
            m_release.set_value();
        }
        m_thread.join();
    }

private:
    std::thread m_thread;
    std::promise<void> m_release;
    bool m_locked = false;
    bool m_released = false;
};

} // namespace

class TestSqliteSaves : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private Q_SLOTS:
    void aSaveWaitsForALockThatGoesSoon()
    {
        const QString path = dir.filePath(QStringLiteral("locked-briefly.mavulibrary"));
        makeCollection(path, { QStringLiteral("Before") });
        ManagedObjectContext c(CollectionModel::shared());
        QVERIFY(c.open(path, StoreType::Sqlite));
        c.fetch<App>(App::fetchRequest())->first()->setTitle(QStringLiteral("After"));

        // The lock goes well within the busy timeout; the save waits for it.
        LockHolder other(path, std::chrono::milliseconds(SqliteStore::busyTimeoutMsecs() / 5));
        QVERIFY(other.isLocked());
        StoreError error;
        QVERIFY2(c.save(&error), qPrintable(error.detail));
        QVERIFY(!c.hasChanges());
        other.release();
        QCOMPARE(titles(path), QStringList { QStringLiteral("After") });
    }

    void aLockHeldTooLongFailsTheSaveAndKeepsTheChanges()
    {
        const QString path = dir.filePath(QStringLiteral("locked-long.mavulibrary"));
        makeCollection(path, { QStringLiteral("Before") });
        ManagedObjectContext c(CollectionModel::shared());
        QVERIFY(c.open(path, StoreType::Sqlite));
        c.fetch<App>(App::fetchRequest())->first()->setTitle(QStringLiteral("After"));

        LockHolder other(path);
        QVERIFY(other.isLocked());
        StoreError error;
        QVERIFY(!c.save(&error));
        QCOMPARE(error.kind, StoreError::WriteFailed);
        QVERIFY(c.hasChanges());
        other.release();
        QVERIFY2(c.save(&error), qPrintable(error.detail));
        QCOMPARE(titles(path), QStringList { QStringLiteral("After") });
    }

    // The old file's save was cut short: its pages are half written and its journal is hot.
    // "Save As" onto it puts the new collection in place and nothing of the old journal ever
    // reaches the new file.
    void saveAsOntoAFileWithAnInterruptedSave()
    {
        const QString source = dir.filePath(QStringLiteral("source.mavulibrary"));
        const QString target = dir.filePath(QStringLiteral("target.mavulibrary"));
        QStringList many;
        for (int i = 0; i < 200; ++i)
            many << QStringLiteral("Old %1").arg(i, 3, 10, QLatin1Char('0'));
        makeCollection(source, many, 2000);

        // A copy of the files taken in the middle of a large save, as a crash would leave them.
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(source).constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "PRAGMA cache_size = 2; BEGIN; UPDATE \"App_icon\" SET \"value\" = zeroblob(3000); "
                                  "UPDATE \"App\" SET \"title\" = 'Half'",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        QVERIFY(QFile::copy(source, target));
        QVERIFY(QFile::copy(source + QStringLiteral("-journal"), target + QStringLiteral("-journal")));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        QVERIFY2(readAll(target) != readAll(source), "the copy holds pages of the cut-short save");
        const QString repaired = dir.filePath(QStringLiteral("repaired.mavulibrary"));
        QVERIFY(QFile::copy(target, repaired));
        QVERIFY(QFile::copy(target + QStringLiteral("-journal"), repaired + QStringLiteral("-journal")));
        QCOMPARE(titles(repaired), many);

        ManagedObjectContext c(CollectionModel::shared());
        c.insertNew<App>()->setTitle(QStringLiteral("New"));
        StoreError error;
        QVERIFY2(c.saveAs(target, StoreType::Sqlite, &error), qPrintable(error.detail));
        QVERIFY(!QFile::exists(target + QStringLiteral("-journal")));
        QCOMPARE(titles(target), QStringList { QStringLiteral("New") });
        c.fetch<App>(App::fetchRequest())->first()->setTitle(QStringLiteral("Newer"));
        QVERIFY(c.save());
        QCOMPARE(titles(target), QStringList { QStringLiteral("Newer") });
    }

    void aFailedMoveLeavesTheOldJournalInPlace()
    {
        // Nothing can be moved onto a folder; what is beside it stays as it was.
        const QString target = dir.filePath(QStringLiteral("folder.mavulibrary"));
        QVERIFY(QDir().mkpath(target + QStringLiteral("/inside")));
        QFile journal(target + QStringLiteral("-journal"));
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.write(QByteArray(512, 'j'));
        journal.close();

        ManagedObjectContext c(CollectionModel::shared());
        c.insertNew<App>()->setTitle(QStringLiteral("New"));
        StoreError error;
        QVERIFY(!c.saveAs(target, StoreType::Sqlite, &error));
        QCOMPARE(error.kind, StoreError::WriteFailed);
        QCOMPARE(readAll(target + QStringLiteral("-journal")), QByteArray(512, 'j'));
        QCOMPARE(QDir(dir.path()).entryList({ QStringLiteral(".folder*") }, QDir::Files | QDir::Hidden), QStringList());
    }
};

MAVU_TEST_MAIN(TestSqliteSaves)
#include "tst_sqlitesaves.moc"
