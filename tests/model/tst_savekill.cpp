// A collection whose program is killed while it saves still opens, with the state of the last
// save or of the one that was cut short, never anything in between.
#include "model/App.h"
#include "model/CollectionModel.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "TestMain.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <optional>
#include <cstdlib>
#include <cstdio>

namespace {

constexpr int batch = 200;
const char* childVariable = "MAVU_SAVE_FOREVER";
const char* backgroundVariable = "MAVU_SAVE_IN_BACKGROUND";

// One save as the child was asked to make them: on the spot, or written on a worker while the
// main thread goes on.
bool save(Document* document, bool inBackground)
{
    if (!inBackground)
        return document->autosaveNow();
    std::optional<bool> saved;
    document->autosaveInBackground([&saved](bool ok) { saved = ok; });
    while (!saved)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return *saved;
}

// The child: adds a batch of apps and saves, again and again, reporting each finished save.
int saveForever(const QString& path, bool inBackground)
{
    DocController controller;
    Document* document = nullptr;
    controller.openDocumentWithContentsOfURL(QUrl::fromLocalFile(path), false,
                                             [&](platform::Document* d, bool, const QString&) {
                                                 document = qobject_cast<Document*>(d);
                                             });
    if (!document)
        return 2;
    const QByteArray icon(4096, 'x');
    for (int saved = 0;; saved += batch) {
        std::printf("%d\n", saved);
        std::fflush(stdout);
        for (int i = 0; i < batch; ++i) {
            App* app = document->managedObjectContext()->insertNew<App>();
            app->setTitle(QStringLiteral("App %1").arg(saved + i));
            app->setIcon(icon);
        }
        document->updateChangeCount(platform::ChangeType::Done);
        if (!save(document, inBackground))
            return 3;
    }
}

} // namespace

class TestSaveKill : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Started again as the child (the variable names the collection), it saves until killed.
    void initTestCase()
    {
        const QByteArray childPath = qgetenv(childVariable);
        if (!childPath.isEmpty())
            std::_Exit(saveForever(QString::fromLocal8Bit(childPath), qEnvironmentVariableIsSet(backgroundVariable)));
    }

    void killedMidSave_data()
    {
        QTest::addColumn<int>("savesBeforeKill");
        QTest::addColumn<bool>("inBackground");
        for (int n : {1, 2, 3, 5, 8})
            QTest::addRow("after %d saves", n) << n << false;
        for (int n : {1, 3, 8})
            QTest::addRow("after %d saves written on a worker", n) << n << true;
    }

    void killedMidSave()
    {
        QFETCH(int, savesBeforeKill);
        QFETCH(bool, inBackground);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("k.mavulibrary"));
        {
            platform::ManagedObjectContext c(CollectionModel::shared());
            QVERIFY(c.saveAs(path, platform::StoreType::Sqlite));
        }
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(childVariable), path);
        if (inBackground)
            env.insert(QString::fromLatin1(backgroundVariable), QStringLiteral("1"));
        else
            env.remove(QString::fromLatin1(backgroundVariable));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("TestSaveKill")});
        QVERIFY(child.waitForStarted());
        int reported = -1;
        while (reported < savesBeforeKill * batch) {
            if (!child.canReadLine())
                QVERIFY2(child.waitForReadyRead(30000), "the child stopped reporting");
            while (child.canReadLine())
                reported = child.readLine().trimmed().toInt();
        }
        // Killed while it is busy with the next batch, most likely inside the save.
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(30000));

        platform::ManagedObjectContext c(CollectionModel::shared());
        platform::StoreError error;
        QVERIFY2(c.open(path, platform::StoreType::Sqlite, &error), qPrintable(error.detail));
        const int apps = c.count(App::fetchRequest());
        QCOMPARE(apps % batch, 0);
        QVERIFY(apps >= reported);
        QVERIFY(apps <= reported + batch);
    }
};

MAVU_TEST_MAIN(TestSaveKill)
#include "tst_savekill.moc"
