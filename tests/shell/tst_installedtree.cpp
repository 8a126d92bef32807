// An installed Mavu, as a person installs it with `cmake --install --prefix`: the tree works
// wherever it is put, also after it was moved; installing it does not make Mavu the opener of
// web pages and text files; the desktop (GIO) finds Mavu for its collections and links while the
// prefix's programs are not on PATH yet, and knows a collection by its content.
#include "BuildInfo.h"
#include "ProgramSession.h"
#include "TestMain.h"
#include "TestPaths.h"
#include "model/Category.h"
#include "model/CollectionModel.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

using testsupport::ProgramRun;

class TestInstalledTree : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_prefix;

    // The installed tree as the only data folder; nothing configures a default; PATH without
    // the prefix's programs (as for a user install before the next login).
    QProcessEnvironment installedDataOnly() const
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_prefix + QStringLiteral("/share"));
        env.insert(QStringLiteral("XDG_DATA_DIRS"), m_prefix + QStringLiteral("/share"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root.filePath(QStringLiteral("no-config")));
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_root.filePath(QStringLiteral("no-config")));
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QString());
        return env;
    }

    QString xdgMimeDefault(const QString& type)
    {
        QByteArray out;
        // The installed tree is the only data folder; nothing configures a default.
        QProcessEnvironment env;
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_prefix + QStringLiteral("/share"));
        env.insert(QStringLiteral("XDG_DATA_DIRS"), m_root.filePath(QStringLiteral("no-data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root.filePath(QStringLiteral("no-config")));
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_root.filePath(QStringLiteral("no-config")));
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QString());
        const int status = testsupport::runToEnd(QStandardPaths::findExecutable(QStringLiteral("xdg-mime")),
            { QStringLiteral("query"), QStringLiteral("default"), type }, env, &out);
        return status == 0 ? QString::fromUtf8(out).trimmed() : QStringLiteral("(failed)");
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_prefix = m_root.filePath(QStringLiteral("installed"));
        QByteArray err;
        const int status = testsupport::runToEnd(QStringLiteral(MAVU_CMAKE_COMMAND),
            { QStringLiteral("--install"), QStringLiteral(MAVU_BUILD_DIR), QStringLiteral("--prefix"), m_prefix }, {},
            nullptr, &err);
        QVERIFY2(status == 0, err.constData());
        QVERIFY(QFileInfo(m_prefix + QStringLiteral("/bin/mavu")).isExecutable());
    }

    // Web pages and text keep their own openers; Mavu opens its collections, Markdown and its links.
    void installingLeavesOtherTypesToTheirOpeners_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("mavu");
        QTest::newRow("text") << "text/plain" << false;
        QTest::newRow("HTML") << "text/html" << false;
        QTest::newRow("XHTML") << "application/xhtml+xml" << false;
        QTest::newRow("collection") << "application/x-mavu-library" << true;
        QTest::newRow("Markdown") << "text/markdown" << true;
        QTest::newRow("own links") << "x-scheme-handler/mavu" << true;
    }
    void installingLeavesOtherTypesToTheirOpeners()
    {
        QFETCH(QString, type);
        QFETCH(bool, mavu);
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty())
            QSKIP("xdg-mime and update-desktop-database are needed (scripts/install-deps installs them).");
        const QString opener = xdgMimeDefault(type);
        QCOMPARE(opener == QLatin1String("io.brelmot.mavu.desktop"), mavu);
    }

    // GIO (file managers, browsers, `gio open`) passes over a desktop entry whose program it
    // cannot find: the installed entry names the program by its path, so Mavu opens its
    // collections and links also while the prefix's programs are not on PATH.
    void gioFindsMavuWhateverPathHolds_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("collection") << "application/x-mavu-library";
        QTest::newRow("own links") << "x-scheme-handler/mavu";
    }
    void gioFindsMavuWhateverPathHolds()
    {
        QFETCH(QString, type);
        const QString entry = m_prefix + QStringLiteral("/share/applications/io.brelmot.mavu.desktop");
        if (const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
            !validator.isEmpty()) {
            QByteArray report;
            QCOMPARE(testsupport::runToEnd(validator, { entry }, {}, &report), 0);
            QVERIFY2(report.isEmpty(), report.constData());
        }
        const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
        if (gio.isEmpty())
            QSKIP("gio is needed (scripts/install-deps installs it).");
        QByteArray out;
        QCOMPARE(testsupport::runToEnd(gio, { QStringLiteral("mime"), type }, installedDataOnly(), &out), 0);
        const QByteArray firstLine = out.left(out.indexOf('\n'));
        QVERIFY2(firstLine.startsWith("Default application for") && firstLine.endsWith(": io.brelmot.mavu.desktop"),
                 out.constData());
    }

    // A collection saved under another name (no extension, as a mail program may save it) is
    // still a collection: the file type reads Mavu's id in the SQLite header. A SQLite file of
    // another program stays a SQLite file.
    void aCollectionIsKnownByItsContent_data()
    {
        QTest::addColumn<bool>("collection");
        QTest::addColumn<QString>("type");
        QTest::newRow("collection") << true << "application/x-mavu-library";
        QTest::newRow("other SQLite file") << false << "application/vnd.sqlite3";
    }
    void aCollectionIsKnownByItsContent()
    {
        QFETCH(bool, collection);
        QFETCH(QString, type);
        const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
        if (gio.isEmpty())
            QSKIP("gio is needed (scripts/install-deps installs it).");
        const QString file = m_root.filePath(collection ? QStringLiteral("Games") : QStringLiteral("Other"));
        if (collection) {
            // A collection as the program saves it.
            platform::ManagedObjectContext context(CollectionModel::shared());
            context.insertNew<Category>()->setName(QStringLiteral("Games"));
            QVERIFY(context.saveAs(file, platform::StoreType::Sqlite));
        } else {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
            const int rc = sqlite3_exec(db, "CREATE TABLE notes (text)", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            QCOMPARE(rc, SQLITE_OK);
        }
        // The system's file types too, which know SQLite files.
        QProcessEnvironment env = installedDataOnly();
        env.insert(QStringLiteral("XDG_DATA_DIRS"), m_prefix + QStringLiteral("/share:/usr/share"));
        QByteArray out;
        QCOMPARE(testsupport::runToEnd(gio, { QStringLiteral("info"), QStringLiteral("-a"),
                                              QStringLiteral("standard::content-type"), file },
                                       env, &out),
                 0);
        QVERIFY2(out.contains("standard::content-type: " + type.toUtf8() + '\n'), out.constData());
    }

    // Moved elsewhere, the installed program still finds its images, help and pages, and shows
    // its first collection window.
    void aMovedTreeFindsItsFiles()
    {
        const QString moved = m_root.filePath(QStringLiteral("moved/elsewhere"));
        QVERIFY(QDir().mkpath(QFileInfo(moved).path()));
        QVERIFY(QDir().rename(m_prefix, moved));
        m_prefix = moved;
        QProcessEnvironment env;
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("MAVU_REPORT_FIRST_PAINT"), QStringLiteral("1"));
        ProgramRun mavu(moved + QStringLiteral("/bin/mavu"), {}, env);
        QVERIFY2(mavu.waitForError("mavu-first-paint "), mavu.standardError().constData());
        QVERIFY2(!mavu.standardError().contains("did not find its images"), mavu.standardError().constData());
    }
};

MAVU_TEST_MAIN(TestInstalledTree)
#include "tst_installedtree.moc"
