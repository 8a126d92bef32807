// An XML collection is written whole into a temporary beside it. A save killed while it writes
// leaves that temporary behind: the next open or save of the collection removes it, and never
// the temporary of a save still being written by another program.
//
// The saves are real ones, made by a child process (this test started again) that saves a large
// collection over and over. It is stopped (SIGSTOP) while a temporary is beside the collection,
// so that the test knows it holds it mid-write; then killed, or let go on.
#include "TestMain.h"
#include "TestSupport.h"
#include "model/App.h"
#include "model/CollectionModel.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

const char* xmlSaverVariable = "MAVU_XML_SAVE_FOREVER";
constexpr int appsAtStart = 300;
const QString collectionName = QStringLiteral("k.mavuxmllibrary");

// The child: one more app, then a save, again and again, reporting each finished save.
int saveXmlForever(const QString& path)
{
    DocController controller;
    Document* document = nullptr;
    controller.openDocumentWithContentsOfURL(QUrl::fromLocalFile(path), false,
        [&](platform::Document* d, bool, const QString&) { document = qobject_cast<Document*>(d); });
    if (!document)
        return 2;
    for (int saved = 0;; ++saved) {
        std::printf("%d\n", saved);
        std::fflush(stdout);
        document->managedObjectContext()->insertNew<App>()->setTitle(QStringLiteral("Saved %1").arg(saved));
        document->updateChangeCount(platform::ChangeType::Done);
        if (!document->autosaveNow())
            return 3;
    }
}

// Hidden temporaries of the collection beside it.
QStringList temporariesIn(const QString& folder, const QString& name = collectionName)
{
    const QString prefix = QLatin1Char('.') + name + QLatin1Char('.');
    QStringList found;
    for (const QString& entry : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (entry.startsWith(prefix))
            found << entry;
    return found;
}

char processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() ? line.at(close + 2) : 0;
}

int appsIn(const QString& path)
{
    platform::ManagedObjectContext c(CollectionModel::shared());
    if (!c.open(path, platform::StoreType::Xml))
        return -1;
    return c.count(App::fetchRequest());
}

// A child saving the collection over and over, and the means to catch it mid-write.
class SavingChild {
public:
    explicit SavingChild(const QString& path)
        : m_folder(QFileInfo(path).absolutePath())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(xmlSaverVariable), path);
        m_process.setProcessEnvironment(env);
        m_process.start(QCoreApplication::applicationFilePath(), { QStringLiteral("TestXmlSaveKill") });
    }
    ~SavingChild()
    {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_process.processId()), SIGKILL);
            m_process.waitForFinished(30000);
        }
    }

    // Stops the child while its save is writing a temporary beside the collection (and so holds
    // it): that temporary's name, or empty when the child never got there.
    QString stopMidWrite()
    {
        const pid_t pid = pid_t(m_process.processId());
        const auto writing = [this] {
            const QStringList temporaries = temporariesIn(m_folder);
            return temporaries.size() == 1 && QFileInfo(m_folder + QLatin1Char('/') + temporaries.first()).size() > 0
                ? temporaries.first()
                : QString();
        };
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (!QTest::qWaitFor([&] { return !writing().isEmpty(); }, 30000))
                return {};
            ::kill(pid, SIGSTOP);
            if (!QTest::qWaitFor([&] { return processState(pid) == 'T'; }, 10000))
                return {};
            if (const QString temporary = writing(); !temporary.isEmpty())
                return temporary;
            ::kill(pid, SIGCONT); // stopped as the save finished: once more
        }
        return {};
    }

    void kill()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(30000);
    }

    // Lets a stopped child go on; answers whether the save it was in finished well (it reports
    // the next round) rather than failing (it ends).
    bool resumeAndFinishSave()
    {
        m_process.readAllStandardOutput();
        ::kill(pid_t(m_process.processId()), SIGCONT);
        while (m_process.state() == QProcess::Running) {
            if (m_process.canReadLine())
                return true;
            m_process.waitForReadyRead(1000);
        }
        return false;
    }

private:
    QString m_folder;
    QProcess m_process;
};

} // namespace

class TestXmlSaveKill : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Started again as the child (the variable names the collection), it saves until killed.
    void initTestCase()
    {
        const QByteArray childPath = qgetenv(xmlSaverVariable);
        if (!childPath.isEmpty())
            std::_Exit(saveXmlForever(QString::fromLocal8Bit(childPath)));
    }

    void init()
    {
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
        m_path = m_dir->filePath(collectionName);
        // Large enough (some megabytes of icons) that each save takes a while to write.
        platform::ManagedObjectContext c(CollectionModel::shared());
        QByteArray icon(32 * 1024, '\0');
        for (int i = 0; i < icon.size(); ++i)
            icon[i] = char((i * 7919) >> 3);
        for (int i = 0; i < appsAtStart; ++i) {
            App* app = c.insertNew<App>();
            app->setTitle(QStringLiteral("App %1").arg(i));
            app->setIcon(icon);
        }
        QVERIFY(c.saveAs(m_path, platform::StoreType::Xml));
        // Another collection's temporary in the same folder, which is none of this one's.
        testsupport::writeFile(m_dir->filePath(QStringLiteral(".other.mavuxmllibrary.Ab3dEf")), "other");
    }

    void cleanup() { m_dir.reset(); }

    void openingRemovesWhatAKilledSaveLeft()
    {
        {
            SavingChild child(m_path);
            QVERIFY2(!child.stopMidWrite().isEmpty(), "the child was never caught writing");
            child.kill();
        }
        QCOMPARE(temporariesIn(m_dir->path()).size(), 1);

        DocController controller;
        Document* document = nullptr;
        controller.openDocumentWithContentsOfURL(QUrl::fromLocalFile(m_path), false,
            [&](platform::Document* d, bool, const QString&) { document = qobject_cast<Document*>(d); });
        QVERIFY(document);
        QVERIFY(document->managedObjectContext()->count(App::fetchRequest()) >= appsAtStart);
        QCOMPARE(temporariesIn(m_dir->path()), QStringList());
        QCOMPARE(temporariesIn(m_dir->path(), QStringLiteral("other.mavuxmllibrary")).size(), 1);
        document->close();
    }

    void savingRemovesWhatAKilledSaveLeft()
    {
        testsupport::VirtualClock clock;
        DocController controller;
        Document* document = nullptr;
        controller.openDocumentWithContentsOfURL(QUrl::fromLocalFile(m_path), false,
            [&](platform::Document* d, bool, const QString&) { document = qobject_cast<Document*>(d); });
        QVERIFY(document);
        {
            SavingChild child(m_path);
            QVERIFY2(!child.stopMidWrite().isEmpty(), "the child was never caught writing");
            child.kill();
        }
        QCOMPARE(temporariesIn(m_dir->path()).size(), 1);

        document->managedObjectContext()->insertNew<App>()->setTitle(QStringLiteral("Mine"));
        testsupport::endEventLoopPass();
        clock.advance(platform::Document::autosaveDelay());
        QVERIFY(!document->hasUnautosavedChanges());
        QCOMPARE(temporariesIn(m_dir->path()), QStringList());
        QCOMPARE(temporariesIn(m_dir->path(), QStringLiteral("other.mavuxmllibrary")).size(), 1);
        QCOMPARE(appsIn(m_path), appsAtStart + 1);
        document->close();
    }

    // Another program's save that is still writing keeps its temporary, through an open and a
    // save of the collection here, and then finishes.
    void aSaveStillWritingKeepsItsTemporary()
    {
        testsupport::VirtualClock clock;
        SavingChild child(m_path);
        const QString held = child.stopMidWrite();
        QVERIFY2(!held.isEmpty(), "the child was never caught writing");

        DocController controller;
        Document* document = nullptr;
        controller.openDocumentWithContentsOfURL(QUrl::fromLocalFile(m_path), false,
            [&](platform::Document* d, bool, const QString&) { document = qobject_cast<Document*>(d); });
        QVERIFY(document);
        QCOMPARE(temporariesIn(m_dir->path()), QStringList { held });
        document->managedObjectContext()->insertNew<App>()->setTitle(QStringLiteral("Mine"));
        testsupport::endEventLoopPass();
        clock.advance(platform::Document::autosaveDelay());
        QVERIFY(!document->hasUnautosavedChanges());
        QCOMPARE(temporariesIn(m_dir->path()), QStringList { held });

        QVERIFY2(child.resumeAndFinishSave(), "the child's save failed once let go on");
        child.kill();
        QVERIFY(appsIn(m_path) > appsAtStart);
        document->close();
    }

private:
    std::optional<QTemporaryDir> m_dir;
    QString m_path;
};

MAVU_TEST_MAIN(TestXmlSaveKill)
#include "tst_xmlsavekill.moc"
