// The document controller: the limit on documents opened by address and the recent-documents
// rules.
#include "model/App.h"
#include "model/CollectionModel.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "platform/core/Application.h"
#include "platform/core/Bundle.h"
#include "platform/core/FileNames.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/menu/Menu.h"
#include "platform/core/UserDefaults.h"
#include "platform/window/Window.h"

#include "AlertResponder.h"
#include "TestSupport.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Saves an empty store of the shared collection model as an SQLite file at path and returns that
// same path, so a call can be nested directly inside openURL or another expression.
QString makeCollection(const QString& path)
{
    // The parent folders are made first so that nested paths, such as the resources case with
    // "/Help/deep", have somewhere to be saved.
    QDir().mkpath(QFileInfo(path).absolutePath());
    platform::ManagedObjectContext c(CollectionModel::shared());
    c.saveAs(path, platform::StoreType::Sqlite);
    return path;
}

// Opens the file without displaying it. The flag is read as soon as the call returns, so only a
// completion handler that has already run with a document counts as success.
bool openURL(DocController& controller, const QString& path)
{
    bool opened = false;
    // The assignment converts the pointer to bool: any non-null document makes opened true, and a
    // null one leaves it false.
    controller.openDocumentWithContentsOfURL(QUrl::fromLocalFile(path), false,
                                             [&](platform::Document* d, bool, const QString&) { opened = d; });
    return opened;
}

// The limit alert's message text. The limit tests compare against it, and
// failedOpensLeaveNoCountBehind uses it to show that no limit alert appeared.
const QString limitMessage = QStringLiteral("Document open limit reached.");

} // namespace

class TestDocController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The stored recent-documents list is cleared before each test. Controllers built within one
    // test share it (recentDocumentsRules relies on that), so without this, entries would leak
    // from one test into the next.
    void init() { platform::UserDefaults::standard().remove(platform::DocumentController::RecentDocumentsKey); }

    // Nineteen opens by URL succeed and the twentieth is refused. The refusal's alert is not shown
    // at once; it appears only after the virtual clock passes one second.
    void theNineteenthOpensTheTwentiethIsRefused()
    {
        testsupport::VirtualClock clock;
        testsupport::AlertResponder answers;
        DocController controller;
        QTemporaryDir dir;
        // Each pass makes a fresh file. Asking again for a collection that is already open is
        // answered without counting, so reusing one path would never reach the limit.
        for (int i = 0; i < 19; ++i)
            QVERIFY(openURL(controller, makeCollection(dir.filePath(QStringLiteral("%1.mavulibrary").arg(i)))));
        QCOMPARE(controller.documents().size(), 19);
        QVERIFY(!openURL(controller, makeCollection(dir.filePath(QStringLiteral("x.mavulibrary")))));
        QCOMPARE(controller.totalDocumentsCount(), 19); // never above the open documents
        // Right after the refusal there is still no alert. Advancing 1.01 seconds crosses the
        // delay, and exactly one warning alert with a single OK button appears.
        QVERIFY(answers.alerts().isEmpty());
        clock.advance(1.01);
        QCOMPARE(answers.alerts().size(), 1);
        const platform::AlertRecord alert = answers.alerts().first();
        QCOMPARE(alert.messageText, limitMessage);
        QCOMPARE(alert.informativeText,
                 QStringLiteral("You have reached the limit of allowed open documents, please close some of them to continue."));
        QCOMPARE(alert.buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(alert.style, platform::AlertStyle::Warning);

        // Closing one lets the next one in.
        controller.documents().first()->close();
        // The file already exists from the refused attempt, so it is opened directly. With one
        // document closed the count is 18, and the open is let in.
        QVERIFY(openURL(controller, dir.filePath(QStringLiteral("x.mavulibrary"))));
    }

    // The three refusals happen at t=0, 0.5 and 1.0, and the loop leaves the clock at t=1.5. No
    // alert shows even though the first refusal is 1.5 s old, so the delay runs from the last
    // refusal. At t=2.01 one alert appears, and 5 s later there is still only one.
    void refusalsInARowShowOneAlertAfterTheLast()
    {
        testsupport::VirtualClock clock;
        testsupport::AlertResponder answers;
        DocController controller;
        QString error;
        // The untitled documents still count toward the limit, so nineteen of them are enough to
        // make the later opens by URL refused.
        for (int i = 0; i < 19; ++i)
            controller.openUntitledDocumentAndDisplay(false, &error); // made, not opened: never refused
        QTemporaryDir dir;
        const QString path = makeCollection(dir.filePath(QStringLiteral("x.mavulibrary")));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!openURL(controller, path));
            clock.advance(0.5);
        }
        QVERIFY(answers.alerts().isEmpty());
        clock.advance(0.51);
        QCOMPARE(answers.alerts().size(), 1);
        clock.advance(5);
        QCOMPARE(answers.alerts().size(), 1);
    }

    // A file whose contents are not a collection fails to open every time. Twenty-five failures,
    // more than the limit, leave the count at 0 and bring no limit alert, so a failed open holds
    // no slot.
    void failedOpensLeaveNoCountBehind()
    {
        testsupport::VirtualClock clock;
        testsupport::AlertResponder answers;
        DocController controller;
        QTemporaryDir dir;
        QFile broken(dir.filePath(QStringLiteral("broken.mavulibrary")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a collection");
        broken.close();
        for (int i = 0; i < 25; ++i)
            QVERIFY(!openURL(controller, broken.fileName()));
        QCOMPARE(controller.totalDocumentsCount(), 0);
        // The clock moves past the alert delay so that any deferred limit alert would have been
        // shown. Only the limit message is ruled out; other alerts may be present.
        clock.advance(2);
        for (const auto& a : answers.alerts())
            QVERIFY(a.messageText != limitMessage);
        // An open collection asked for again is answered, not counted.
        const QString path = makeCollection(dir.filePath(QStringLiteral("ok.mavulibrary")));
        // Twenty-five requests for the same open collection all succeed, yet they count as one
        // document.
        for (int i = 0; i < 25; ++i)
            QVERIFY(openURL(controller, path));
        QCOMPARE(controller.totalDocumentsCount(), 1);
    }

    void resourcesAreNotRecent_data()
    {
        // The folder is appended to the resources path as it stands. A value starting with "/"
        // goes below the resources, while "X" gives "resourcesX", a sibling whose name merely
        // starts with the resources folder's name.
        QTest::addColumn<QString>("folder"); // relative to the resources; "" = the resources
        QTest::addColumn<bool>("noted");
        QTest::newRow("in the resources") << QString() << false;
        QTest::newRow("below them") << QStringLiteral("/Help/deep") << false;
        // The sibling must still be noted, so exclusion has to compare whole path components and
        // not a plain string prefix.
        QTest::newRow("a sibling named alike") << QStringLiteral("X") << true;
    }

    void resourcesAreNotRecent()
    {
        QFETCH(QString, folder);
        QFETCH(bool, noted);
        QTemporaryDir dir;
        const QString resources = dir.filePath(QStringLiteral("resources"));
        QDir().mkpath(resources);
        // Points the main bundle's resources at the temporary folder. This is a global assignment
        // and is not undone when the test ends.
        platform::Bundle::main() = platform::Bundle(resources, {});
        DocController controller;
        const QString path = makeCollection(resources + folder + QStringLiteral("/c.mavulibrary"));
        controller.noteNewRecentDocumentURL(QUrl::fromLocalFile(path));
        QCOMPARE(controller.recentDocumentURLs().size(), noted ? 1 : 0);
    }

    void recentDocumentsRules()
    {
        DocController controller;
        QTemporaryDir dir;
        QList<QUrl> urls;
        // Notes two more URLs than the maximum, oldest first, so the list must drop the two oldest
        // entries.
        for (int i = 0; i < controller.maximumRecentDocumentCount() + 2; ++i) {
            urls.append(QUrl::fromLocalFile(makeCollection(dir.filePath(QStringLiteral("%1.mavulibrary").arg(i)))));
            controller.noteNewRecentDocumentURL(urls.last());
        }
        auto recent = controller.recentDocumentURLs();
        QCOMPARE(recent.size(), controller.maximumRecentDocumentCount()); // capped
        QCOMPARE(recent.first(), urls.last());                            // most recent first
        controller.noteNewRecentDocumentURL(urls.at(5));                   // noted again: moves up, once
        recent = controller.recentDocumentURLs();
        QCOMPARE(recent.first(), urls.at(5));
        // A count of 1 shows that noting a URL again moves the existing entry rather than adding a
        // duplicate.
        QCOMPARE(recent.count(urls.at(5)), 1);
        QFile::remove(urls.last().toLocalFile()); // missing files are dropped
        QVERIFY(!controller.recentDocumentURLs().contains(urls.last()));

        // Kept across runs, and shown in File > Open Recent.
        DocController later;
        // A second controller reads the same stored list. Item 0 is "5.mavulibrary" because noting
        // urls.at(5) again moved it to the front, and the removed file is gone.
        platform::Menu file(QStringLiteral("File"));
        file.addItem(QStringLiteral("Open…"), QStringLiteral("openDocument"));
        later.installOpenRecentMenu(&file);
        platform::Menu* openRecent = file.itemWithTitle(QStringLiteral("Open Recent"))->submenu();
        QCOMPARE(openRecent->itemAt(0)->title(), QStringLiteral("5.mavulibrary"));
        // Each item's title is the file name, while its represented object carries the full URL
        // used when the item is chosen.
        QCOMPARE(openRecent->itemAt(0)->representedObject().toUrl(), urls.at(5));
        QCOMPARE(openRecent->items().last()->title(), QStringLiteral("Clear Menu"));
        // The menu action opens urls.at(5) in the later controller, which then holds it as its
        // only document.
        QVERIFY(openRecent->performActionForItemAt(0)); // opens it
        QCOMPARE(later.documents().size(), 1);
        QCOMPARE(later.documents().first()->fileURL(), urls.at(5));
    }

    // A collection whose file name is not UTF-8 opens by its bytes, is remembered among the
    // recent documents, and is named readably.
    void aCollectionNamedWithBytesThatAreNotUtf8()
    {
        testsupport::AlertResponder answers;
        DocController controller;
        QTemporaryDir dir;
        // Builds the path from raw bytes: the folder in the local encoding, then a name whose \xe9
        // byte is not valid UTF-8 on its own. decodeFileName turns this into a QString, and
        // filePathOfURL must give the same string back.
        const QString path = platform::decodeFileName(QFile::encodeName(dir.path()) + "/Caf\xe9.mavulibrary");
        makeCollection(path);
        platform::Document* opened = nullptr;
        controller.openDocumentWithContentsOfURL(platform::fileURLForPath(path), false,
                                                 [&](platform::Document* d, bool, const QString&) { opened = d; });
        QVERIFY(opened);
        // The display name shows U+FFFD in place of the invalid byte, while the file path still
        // compares equal to the original. So only the shown name loses information; the file is
        // found by its bytes.
        QCOMPARE(opened->displayName(), QStringLiteral("Caf\uFFFD.mavulibrary"));
        QCOMPARE(platform::filePathOfURL(opened->fileURL()), path);
        controller.noteNewRecentDocumentURL(opened->fileURL());
        // The recent list holds exactly the opened URL, so the byte-based URL is stored and read
        // back unchanged.
        QCOMPARE(controller.recentDocumentURLs(), QList<QUrl> { opened->fileURL() });
        platform::Menu file(QStringLiteral("File"));
        controller.installOpenRecentMenu(&file);
        QCOMPARE(file.itemWithTitle(QStringLiteral("Open Recent"))->submenu()->itemAt(0)->title(),
                 QStringLiteral("Caf\uFFFD.mavulibrary"));
        QVERIFY(answers.alerts().isEmpty());
    }

    // A collection file must be UTF-8: one in another encoding is refused as damaged, and not
    // written to.
    void aCollectionInAnotherEncodingIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The body puts a raw non-UTF-8 byte inside the title attribute. Each row prefixes it with
        // an XML declaration naming another encoding, one written with double quotes and one with
        // single quotes.
        const QByteArray body = "<mavu-collection version=\"1\" uuid=\"0b8a3cc4-8f59-4e5b-9d4c-0a9e2c61c5b1\">"
                                "<object entity=\"App\" number=\"1\"><attribute name=\"title\">Caf\xe9</attribute>"
                                "</object></mavu-collection>\n";
        QTest::newRow("ISO-8859-1") << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + body;
        QTest::newRow("windows-1252") << "<?xml version='1.0' encoding='windows-1252'?>\n" + body;
    }
    void aCollectionInAnotherEncodingIsRefused()
    {
        QFETCH(QByteArray, bytes);
        testsupport::AlertResponder answers;
        DocController controller;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Old.mavuxmllibrary"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // The open is refused with one alert saying the file is damaged.
        QVERIFY(!openURL(controller, path));
        QCOMPARE(answers.alerts().size(), 1);
        QCOMPARE(answers.alerts().first().informativeText,
                 QStringLiteral("The file \u201COld.mavuxmllibrary\u201D could not be opened because it is damaged."));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Reading the file back proves the refused file was not rewritten.
        QCOMPARE(file.readAll(), bytes);
        // Hidden files are listed too, so no backup or temporary side file may be left next to the
        // refused one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Old.mavuxmllibrary")});
    }

    void clearingKeepsTheFrontCollection()
    {
        DocController controller;
        QTemporaryDir dir;
        const QString back = makeCollection(dir.filePath(QStringLiteral("back.mavulibrary")));
        const QString front = makeCollection(dir.filePath(QStringLiteral("front.mavulibrary")));
        bool shown = false;
        // Opening with display true notes each collection as recent without an explicit call,
        // which is why the list then holds two.
        for (const QString& p : {back, front})
            controller.openDocumentWithContentsOfURL(QUrl::fromLocalFile(p), true,
                                                     [&](platform::Document* d, bool, const QString&) { shown = d; });
        QVERIFY(shown);
        QCOMPARE(controller.recentDocumentURLs().size(), 2);
        controller.clearRecentDocuments(nullptr);
        // While collections are open, clearing keeps only the front one, the last opened, even
        // though the back collection is still open too.
        QCOMPARE(controller.recentDocumentURLs(), QList<QUrl>{QUrl::fromLocalFile(front)});
        for (auto* d : controller.documents())
            d->close();
        // One event-loop pass runs after the closes and before clearing again. With no collection
        // open, clearing then empties the list.
        testsupport::endEventLoopPass();
        controller.clearRecentDocuments(nullptr);
        QVERIFY(controller.recentDocumentURLs().isEmpty());
    }
};

MAVU_TEST_MAIN(TestDocController)
#include "tst_doccontroller.moc"
