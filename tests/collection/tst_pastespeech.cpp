// The collection window's copy and paste of app locations, its spoken summary and its import
// panel.
#include "CollectionFixtures.h"
#include "ControllerTest.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/Document.h"
#include "model/MyUndoManager.h"
#include "model/Tag.h"
#include "platform/desktop/RunningApplication.h"
#include "platform/dialog/OpenPanel.h"
#include "platform/dialog/Toasts.h"
#include "platform/store/ManagedObjectContext.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Tests how the collection controller copies the selected app's location to the clipboard and
// pastes URLs, text or copied apps into the shown category. It also covers the spoken summary, the
// missing-voice notice and importing desktop files chosen in the open panel. Each test starts from
// a controller with a Work category of two apps and an empty Other category, with Work shown and
// the clipboard cleared. Tests that import write small desktop entries into a temporary folder and
// poll until the document's import flag drops. Helpers reduce a category to title=path strings and
// the clipboard to its first URL and plain text, so results compare as strings.
QStringList titles(const Category* category)
{
    QStringList out;
    for (App* app : category->apps().toList())
        out << app->title() + QLatin1Char('=') + app->path();
    return out;
}

QString clipboardContents()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QStringList parts;
    if (data && data->hasUrls())
        parts << QStringLiteral("uri-list=") + data->urls().value(0).toString();
    if (data && data->hasFormat(QStringLiteral("text/plain")))
        parts << QStringLiteral("text=") + data->text();
    return parts.join(QStringLiteral(" | "));
}

} // namespace

// ControllerTest supplies the vc and context members and the makeController and releaseController
// calls used by init and cleanup.
class TestPasteSpeech : public testsupport::ControllerTest {
    Q_OBJECT

    std::unique_ptr<Document> document;
    // One temporary folder per test object holds every entry written by writeEntry; the folder and
    // its files are deleted when the object is destroyed.
    QTemporaryDir folder;

    Category* category(const QString& name) const { return testsupport::categoryNamed(*vc, name); }
    AppCollectionView* grid() const { return vc->appCollectionView(); }

    // Switches by the category's index in the controller's category list, then lets one event loop
    // pass run so the grid shows that category before the test goes on.
    void show(const QString& name)
    {
        vc->switchToCategoryWithId(int(vc->categories()->indexOf(category(name))));
        testsupport::endEventLoopPass();
    }

    // Selects a single grid index without scrolling.
    void select(int index) { grid()->selectItems({ index }, platform::ScrollPosition::None); }

    // Writes a minimal desktop entry whose Name becomes the imported app's title; the path is
    // returned even if the file could not be opened.
    QString writeEntry(const QString& name)
    {
        QFile file(folder.filePath(name + QStringLiteral(".desktop")));
        if (file.open(QIODevice::WriteOnly))
            file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=true\n").arg(name).toUtf8());
        return file.fileName();
    }

    // Imports run asynchronously; this waits up to 20 seconds for the document's import flag to
    // clear.
    void waitForImport() { QTRY_VERIFY_WITH_TIMEOUT(!document->importInProgress(), 20000); }

private Q_SLOTS:
    void init()
    {
        document = std::make_unique<Document>();
        makeController();
        vc->setDocument(document.get());
        // Work gets two apps, named App 0 and App 1 as the summaries show, and Other gets none.
        testsupport::makeCategories(*vc, { "Work:2", "Other:0" });
        show(QStringLiteral("Work"));
        // Cleared so that content left by another test or program cannot reach a paste.
        QGuiApplication::clipboard()->clear();
    }

    void cleanup()
    {
        // Toasts, the open panel responder and the speech engine are process-wide, so each is
        // reset before the controller and document are released.
        platform::Toasts::shared().dismissAll();
        platform::OpenPanel::setTestResponder({});
        ViewController::setSpeechEngine(QString());
        releaseController();
        document.reset();
    }

    void copyPutsTheLocationOnTheClipboard_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("web app") << "https://mail.example.org/inbox"
                                 << "uri-list=https://mail.example.org/inbox | text=https://mail.example.org/inbox";
        // A native path becomes a file URL; the URL field and the text differ only in how the
        // space is written.
        QTest::newRow("native app: the text of its file URL")
            << "/opt/my tool/run"
            << "uri-list=file:///opt/my tool/run | text=file:///opt/my%20tool/run";
    }
    void copyPutsTheLocationOnTheClipboard()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        category(QStringLiteral("Work"))->apps().at(0)->setPath(path);
        select(0);
        vc->copyFilePath(nullptr);
        QCOMPARE(clipboardContents(), expected);
    }

    // init selects nothing, so copying leaves the text already on the clipboard in place.
    void copyWithoutSelectionLeavesTheClipboard()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        vc->copyFilePath(nullptr);
        QCOMPARE(clipboardContents(), QStringLiteral("text=kept"));
    }

    // The copied entry points at a real desktop file, and pasting it into Other goes through the
    // import; the pasted app is the same object as in Work, not a new one.
    void copiedAppPastesIntoAnotherCategory()
    {
        const QString entry = writeEntry(QStringLiteral("Editor"));
        category(QStringLiteral("Work"))->apps().at(1)->setPath(entry);
        select(1);
        vc->copyFilePath(nullptr);
        show(QStringLiteral("Other"));
        vc->pasteFilePath(nullptr);
        waitForImport();
        QCOMPARE(category(QStringLiteral("Other"))->apps().count(), 1);
        QCOMPARE(category(QStringLiteral("Other"))->apps().at(0), category(QStringLiteral("Work"))->apps().at(1));
    }

    void pastedTextMakesAWebApp_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // empty: nothing made
        // Only text with an http scheme and a host makes a web app, titled by its host; the other
        // rows add nothing.
        QTest::newRow("address with a host") << "https://news.example.org/today"
                                             << "news.example.org=https://news.example.org/today";
        QTest::newRow("no host") << "http:nothing"
                                 << "";
        QTest::newRow("only begins with http") << "httpd is a server"
                                               << "";
        QTest::newRow("another scheme") << "ftp://example.org"
                                        << "";
    }
    void pastedTextMakesAWebApp()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        show(QStringLiteral("Other"));
        QGuiApplication::clipboard()->setText(text);
        vc->pasteFilePath(nullptr);
        QCOMPARE(
            titles(category(QStringLiteral("Other"))), expected.isEmpty() ? QStringList() : QStringList { expected });
        // Pasted text never starts an import, so there is nothing to wait for.
        QVERIFY(!document->importInProgress());
    }

    // Web URLs become web apps at once and come first, the two files arrive through the import
    // afterwards in clipboard order, and the mailto URL is dropped.
    void pastedURLsMakeWebAppsAndImportFiles()
    {
        show(QStringLiteral("Other"));
        const QString one = writeEntry(QStringLiteral("One"));
        const QString two = writeEntry(QStringLiteral("Two"));
        // QClipboard::setMimeData takes ownership of the object, so it is not deleted here.
        auto* data = new QMimeData;
        data->setUrls({ QUrl::fromLocalFile(one), QUrl(QStringLiteral("https://web.example.org/")),
            QUrl::fromLocalFile(two), QUrl(QStringLiteral("mailto:someone@example.org")) });
        QGuiApplication::clipboard()->setMimeData(data);
        vc->pasteFilePath(nullptr);
        waitForImport();
        QCOMPARE(titles(category(QStringLiteral("Other"))),
            QStringList({ "web.example.org=https://web.example.org/", "One=" + one, "Two=" + two }));
    }

    void spokenSummary_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("expected");
        // Selected app 0 has 3 launches, two tags and one category; without a title it is called
        // One app and This app.
        QTest::newRow("a selected app")
            << "selected"
            << "The current category \"Work\" ; contains 2 applications. \"Editor\" is selected; and has been launched "
               "3 "
               "times with Mavu...\n Editor have 2 tags; and 1 categories contains this app...";
        QTest::newRow("a selected app without title")
            << "selected untitled"
            << "The current category \"Work\" ; contains 2 applications. \"One app\" is selected; and has been "
               "launched 3 "
               "times with Mavu...\n This app have 2 tags; and 1 categories contains this app...";
        // Six apps launched 0 to 5 times, with index 2 untitled: the five most launched are listed
        // from 5 down, the untitled one as Unknow, and App 0 with 0 launches is left out.
        QTest::newRow("the most launched apps")
            << "most launched"
            << "The current category \"Many\" ; contains 6 applications. The 5 most launched applications in this "
               "category are: App 5; App 4; App 3; Unknow; App 1";
        QTest::newRow("one app") << "one"
                                 << "The current category \"Solo\" ; contains 1 applications. The 1 most launched "
                                    "applications in this category are: App 0";
        QTest::newRow("an empty category") << "empty"
                                           << "The current category \"Other\" ; contains 0 applications. This "
                                              "category is empty.";
        // Searching reports the shown results instead of the category; Work's App 1 with 1 launch
        // is listed before App 0.
        QTest::newRow("search mode") << "searching"
                                     << "Your are currently in Search Mode ; 2 results are displayed. The 2 "
                                        "most launched applications in this category are: App 1; App 0";
        // With running applications shown, the count comes from the two running applications
        // handed to the controller, and the selected app is not mentioned.
        QTest::newRow("running applications, selection ignored")
            << "running"
            << "The Running Applications category contains 2 applications.";
    }
    void spokenSummary()
    {
        QFETCH(QString, situation);
        QFETCH(QString, expected);
        Category* work = category(QStringLiteral("Work"));
        // Every situation gives Work's second app one launch, which sets the order in the
        // searching row.
        work->apps().at(1)->setLaunch(1);
        if (situation.startsWith(QLatin1String("selected"))) {
            App* app = work->apps().at(0);
            app->setTitle(situation.endsWith(QLatin1String("untitled")) ? QString() : QStringLiteral("Editor"));
            app->setLaunch(3);
            // Two tags are created in the context and attached, giving the 2 tags in the selected
            // rows.
            for (const QString& name : { QStringLiteral("red"), QStringLiteral("blue") }) {
                Tag* tag = context->insertNew<Tag>();
                tag->setName(name);
                app->tags().add(tag);
            }
            select(0);
        } else if (situation == QLatin1String("most launched") || situation == QLatin1String("one")) {
            const bool many = situation == QLatin1String("most launched");
            // The extra category is made only for these rows; launches are set to each app's
            // index, so the highest index ranks first.
            testsupport::makeCategories(*vc, { many ? QStringLiteral("Many:6") : QStringLiteral("Solo:1") });
            Category* shown = category(many ? QStringLiteral("Many") : QStringLiteral("Solo"));
            for (int i = 0; i < shown->apps().count(); ++i)
                shown->apps().at(i)->setLaunch(i);
            if (many)
                shown->apps().at(2)->setTitle(QString());
            show(shown->name());
        } else if (situation == QLatin1String("empty")) {
            show(QStringLiteral("Other"));
        } else if (situation == QLatin1String("searching")) {
            grid()->setIsSearching(true);
        } else if (situation == QLatin1String("running")) {
            select(0);
            vc->setIsRunningAppsCategory(true);
            // Two default RunningApplication objects are enough for the count.
            vc->setRunningApps(ViewController::RunningApps {
                std::make_shared<platform::RunningApplication>(), std::make_shared<platform::RunningApplication>() });
        }
        QCOMPARE(vc->spokenSummary(), expected);
    }

    void speakingWithoutVoiceSaysSo()
    {
        // With an engine name that does not exist, speaking reports the missing voice through
        // exactly one toast.
        ViewController::setSpeechEngine(QStringLiteral("no-such-engine"));
        vc->startSpeaking(nullptr);
        const QList<platform::Toast*> toasts = platform::Toasts::shared().messages();
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first()->text(), QStringLiteral("English Voice not available on your system."));
    }

    void importPanelConfirmed()
    {
        const QList<QUrl> chosen { QUrl::fromLocalFile(writeEntry(QStringLiteral("Chosen"))) };
        // The test responder answers the panel with the chosen file instead of showing it, and
        // each panel opened is recorded with its settings.
        platform::OpenPanel::setTestResponder([chosen](const platform::OpenPanel&) { return chosen; });
        vc->importApps(static_cast<QObject*>(nullptr));
        QCOMPARE(platform::OpenPanel::recordedPanels().size(), 1);
        // The panel allows desktop entries and AppImage files in both letter cases, and the grid
        // is told that executables are coming.
        QCOMPARE(platform::OpenPanel::recordedPanels().first().allowedFileTypes, QStringList({ "*.desktop", "*.AppImage", "*.appimage" }));
        QCOMPARE(grid()->pasteboardContent(), PasteboardContentType::executables);
        waitForImport();
        // The imported app is appended after Work's two apps and titled from the entry's Name.
        QCOMPARE(category(QStringLiteral("Work"))->apps().count(), 3);
        QCOMPARE(category(QStringLiteral("Work"))->apps().at(2)->title(), QStringLiteral("Chosen"));
    }
};

// The moc output included below is needed because this test class is declared with Q_OBJECT inside
// a .cpp file.
MAVU_TEST_MAIN(TestPasteSpeech)
#include "tst_pastespeech.moc"
