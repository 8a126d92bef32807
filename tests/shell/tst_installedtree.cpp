// An installed Mavu, as a person installs it with `cmake --install --prefix`: the tree works
// wherever it is put, also after it was moved, and installing it does not make Mavu the opener
// of web pages and text files.
#include "BuildInfo.h"
#include "ProgramSession.h"
#include "TestMain.h"
#include "TestPaths.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::ProgramRun;

class TestInstalledTree : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_prefix;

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
