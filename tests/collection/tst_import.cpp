// Importing applications into the current category: the applications among the files become
// apps placed as one undo step, with a toast per app for small imports, a summary for larger
// ones and a running progress text for the largest; a second import meanwhile is refused once.
#include "CollectionFixtures.h"
#include "ControllerTest.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "collection/ViewController.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/Document.h"
#include "model/MyUndoManager.h"
#include "kit/Utility.h"
#include "model/MainWindow.h"
#include "platform/core/Application.h"
#include "platform/core/Bundle.h"
#include "platform/dialog/OpenPanel.h"
#include "platform/menu/Menu.h"
#include "shell/MainMenu.h"
#include "platform/dialog/Toasts.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Collects the shared toasts whose title matches exactly, in the order messages() returns them.
// The tests use it both to count toasts of one kind and to inspect the first of them.
QList<platform::Toast*> toastsTitled(const QString& title)
{
    QList<platform::Toast*> out;
    for (platform::Toast* toast : platform::Toasts::shared().messages())
        if (toast->title() == title)
            out << toast;
    return out;
}

} // namespace

class TestImport : public testsupport::ControllerTest {
    Q_OBJECT

    std::unique_ptr<Document> document;
    // A new temporary folder for each test holds the files makeFiles writes; resetting it in
    // cleanup deletes them.
    std::unique_ptr<QTemporaryDir> folder;

    // The category built in init holds one app, "App 0", before any import. That is why the counts
    // below start at 1 and the expected title lists begin with it.
    Category* work() const { return testsupport::categoryNamed(*vc, QStringLiteral("Work")); }

    // `n` desktop entries of applications "Tool 1" ... "Tool n", then a text file and a link
    // entry, which are no applications.
    QList<QUrl> makeFiles(int n)
    {
        QList<QUrl> urls;
        // A file's URL is appended even when opening fails, so the list always has n + 2 entries
        // in the order they were written.
        const auto write = [&](const QString& name, const QByteArray& content) {
            QFile file(folder->filePath(name));
            if (file.open(QIODevice::WriteOnly))
                file.write(content);
            urls << QUrl::fromLocalFile(file.fileName());
        };
        for (int i = 1; i <= n; ++i)
            write(QStringLiteral("tool%1.desktop").arg(i),
                  QStringLiteral("[Desktop Entry]\nType=Application\nName=Tool %1\nExec=true\n").arg(i).toUtf8());
        write(QStringLiteral("notes.txt"), "plain text");
        // The link entry has the .desktop suffix too, so the expected titles show that the import
        // skips it because it is not an application, not because of its file name.
        write(QStringLiteral("site.desktop"), "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n");
        return urls;
    }

    // Lets the background work and its main-thread steps run to the end.
    void waitForImport() { QTRY_VERIFY_WITH_TIMEOUT(!document->importInProgress(), 20000); }

private Q_SLOTS:
    // The main menu is built once for all tests, because importingThroughTheFileMenu reaches the
    // import through the File menu.
    void initTestCase() { shell::buildMainMenu(platform::Application::shared()->mainMenu()); }

    void init()
    {
        folder = std::make_unique<QTemporaryDir>();
        document = std::make_unique<Document>();
        makeController();
        vc->setDocument(document.get());
        // One pass of the event loop after building the category, so each test starts with nothing
        // left pending from setup.
        testsupport::makeCategories(*vc, {"Work:1"});
        testsupport::endEventLoopPass();
    }

    void cleanup()
    {
        // Toasts are shared, so they are dismissed here; otherwise toastsTitled would also count
        // the toasts of earlier tests. Clearing the panel responder keeps one test's answer from
        // reaching the next test.
        platform::Toasts::shared().dismissAll();
        platform::OpenPanel::setTestResponder({});
        releaseController();
        document.reset();
        folder.reset();
    }

    // The three sizes fall on either side of the thresholds checked below. Fewer than 10 apps get
    // a toast each, 10 or more get one summary, and more than 20 also get a progress toast.
    void importReportsByItsSize_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("3: a toast per app") << 3;
        QTest::newRow("10: a summary") << 10;
        QTest::newRow("21: a summary and the progress text") << 21;
    }
    void importReportsByItsSize()
    {
        QFETCH(int, n);
        const QList<QUrl> urls = makeFiles(n);
        // Index -1 places the imported apps after the existing one, as the expected order shows.
        vc->importApps(urls, -1);
        // The import runs in the background, so it is still in progress when importApps returns.
        QVERIFY(document->importInProgress());

        // Sample the progress toast after each pass of the event loop while the run goes on (a
        // pass runs what was sent before it began, so every text is on screen for one pass).
        QStringList progress;
        QElapsedTimer deadline;
        deadline.start();
        while (document->importInProgress()) {
            // Fails after 30 seconds instead of looping forever if the import never ends.
            QVERIFY(deadline.elapsed() < 30000);
            QCoreApplication::processEvents();
            for (platform::Toast* toast : toastsTitled(QStringLiteral("Importation in Progress"))) {
                QVERIFY(toast->isPinned());
                // Only changes are recorded, so a text seen over several passes counts once and
                // the list becomes the sequence of distinct texts.
                if (progress.isEmpty() || progress.last() != toast->text())
                    progress << toast->text();
            }
        }
        QVERIFY(toastsTitled(QStringLiteral("Importation in Progress")).isEmpty()); // dismissed

        // The expected order is the existing app followed by the tools in file order; the text
        // file and the link entry add nothing.
        QStringList expected{QStringLiteral("App 0")};
        for (int i = 1; i <= n; ++i)
            expected << QStringLiteral("Tool %1").arg(i);
        QStringList titles;
        for (App* app : work()->apps().toList())
            titles << app->title();
        QCOMPARE(titles, expected);

        const QList<platform::Toast*> results = toastsTitled(QStringLiteral("App Importation"));
        QStringList texts;
        for (platform::Toast* toast : results) {
            texts << toast->text();
            // Every result toast, per app or summary, must be shown for 2 seconds.
            QCOMPARE(toast->displayDuration(), 2.0);
        }
        // With n = 3 there are three toasts, one per app, and each carries an image icon. With n =
        // 10 or 21 there is a single summary such as "10 apps successfully imported into "Work"!"
        // with the standard completed icon.
        if (n < 10) {
            QCOMPARE(texts, QStringList({"Tool 1 added to \u201CWork\u201C!", "Tool 2 added to \u201CWork\u201C!",
                                         "Tool 3 added to \u201CWork\u201C!"}));
            QVERIFY(results.first()->icon().isImage());
        } else {
            QCOMPARE(texts, QStringList{QStringLiteral("%1 apps successfully imported into \u201CWork\u201C!").arg(n)});
            QCOMPARE(results.first()->icon().standard, platform::ToastIcon::Completed);
        }
        // With n = 21 the first text is the starting message, and each later one must read "k/21
        // imported..." with k rising strictly and never passing 21. Smaller imports must never
        // show a progress toast.
        if (n > 20) {
            QCOMPARE(progress.first(), QStringLiteral("Starting import process..."));
            QVERIFY(progress.size() > 1);
            const QRegularExpression counted(QStringLiteral("^(\\d+)/%1 imported\\.\\.\\.$").arg(n));
            int last = 0;
            for (int i = 1; i < progress.size(); ++i) {
                const QRegularExpressionMatch match = counted.match(progress.at(i));
                QVERIFY2(match.hasMatch(), qPrintable(progress.at(i)));
                QVERIFY(match.captured(1).toInt() > last);
                last = match.captured(1).toInt();
            }
            QVERIFY(last <= n);
        } else {
            QVERIFY(progress.isEmpty());
        }

        // One step undoes the whole import.
        testsupport::endEventLoopPass();
        QCOMPARE(undo->undoMenuItemTitle(), QStringLiteral("Undo Add App"));
        undo->undo();
        QCOMPARE(work()->apps().count(), 1);
        // Counting App objects in the context shows that undo removed the imported apps from the
        // store, not only from the category.
        QCOMPARE(context->count(App::fetchRequest()), 1);
        QVERIFY(!undo->canUndo());
    }

    // The first call starts the import; the second and third are refused while it runs, and
    // together they leave exactly one refusal toast.
    void aSecondImportIsRefusedOnce()
    {
        const QList<QUrl> urls = makeFiles(3);
        vc->importApps(urls, -1);
        vc->importApps(urls, -1);
        vc->importApps(urls, -1);
        const QList<platform::Toast*> refusals = toastsTitled(QStringLiteral("Import in Progress"));
        QCOMPARE(refusals.size(), 1);
        QCOMPARE(refusals.first()->text(),
                 QStringLiteral("Mavu is importing apps, you cannot modify the collection while this process is underway."));
        QCOMPARE(refusals.first()->icon().standard, platform::ToastIcon::Failure);
        QCOMPARE(refusals.first()->identifier(), 666);
        QCOMPARE(refusals.first()->displayDuration(), 8.0);
        // After the run the category holds the old app plus three tools, 4 in all, so the refused
        // calls added nothing.
        waitForImport();
        QCOMPARE(work()->apps().count(), 4);
    }

    void knownApplicationsAreReusedAndMoved()
    {
        const QList<QUrl> urls = makeFiles(2);
        vc->importApps(urls, -1);
        waitForImport();
        // Importing Tool 2's file again at index 0 moves the existing app to the front instead of
        // adding a copy. The order becomes Tool 2, App 0, Tool 1, and the store still holds 3
        // apps.
        vc->importApps({urls.at(1)}, 0);
        waitForImport();
        QStringList titles;
        for (App* app : work()->apps().toList())
            titles << app->title();
        QCOMPARE(titles, QStringList({"Tool 2", "App 0", "Tool 1"}));
        QCOMPARE(context->count(App::fetchRequest()), 3);
    }

    void nothingToImportFreesTheCollectionAtOnce()
    {
        // With n = 0 the only files are the text file and the link entry, so no application
        // qualifies.
        QList<QUrl> urls = makeFiles(0);
        vc->importApps(urls, -1);
        waitForImport();
        QCOMPARE(work()->apps().count(), 1);
        // No toast at all, neither progress nor result.
        QVERIFY(platform::Toasts::shared().messages().isEmpty());
    }

    // File > Import Apps... opens the panel in the applications folder of the user (of the
    // system when the user's holds no entry) and lists entries by their applications' names; an
    // entry whose icon the icon theme lacks gets the program's own app icon.
    void importingThroughTheFileMenu_data()
    {
        // XDG_DATA_DIRS may list several folders separated by colons, so the entry goes into the
        // first one.
        QTest::addColumn<QString>("entriesIn"); // the XDG variable of the folder with the entries
        QTest::addColumn<bool>("themeHasIcon");
        QTest::newRow("the user's applications, no icon") << "XDG_DATA_HOME" << false;
        QTest::newRow("the system's applications, a theme icon") << "XDG_DATA_DIRS" << true;
    }
    void importingThroughTheFileMenu()
    {
        QFETCH(QString, entriesIn);
        QFETCH(bool, themeHasIcon);
        // The icon theme of the tests: "hicolor" with one application icon.
        const QString theme = qEnvironmentVariable("MAVU_ICON_THEME_PATH") + QStringLiteral("/hicolor");
        QVERIFY(QDir().mkpath(theme + QStringLiteral("/48x48/apps")));
        QFile index(theme + QStringLiteral("/index.theme"));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Threshold\n");
        index.close();
        const QString themedIcon = theme + QStringLiteral("/48x48/apps/org.example.weather.png");
        QImage red(48, 48, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(themedIcon));
        // The user's applications folder is made in both rows. In the system row it exists but
        // holds no entry, which is the case where the panel must open on the system folder.
        const QString userApps = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
        const QString apps = qEnvironmentVariable(qPrintable(entriesIn)).split(QLatin1Char(':')).first()
            + QStringLiteral("/applications");
        QVERIFY(QDir().mkpath(userApps) && QDir().mkpath(apps));
        const QString entry = apps + QStringLiteral("/org.example.Weather.desktop");
        QFile file(entry);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=Weather\nExec=true\nIcon="
                   + QByteArray(themeHasIcon ? "org.example.weather" : "no-such-icon-anywhere") + "\n");
        file.close();

        platform::OpenPanelRecord shown;
        // The responder records what the panel offered and returns the single entry as the
        // selection.
        platform::OpenPanel::setTestResponder([&](const platform::OpenPanel& panel) {
            shown.directoryURL = panel.directoryURL;
            shown.displayName = panel.displayName;
            shown.allowedFileTypes = panel.allowedFileTypes;
            return QList<QUrl>{ QUrl::fromLocalFile(entry) };
        });
        MainWindow window;
        window.setContentView(vc->view());
        window.setContentViewController(vc.get());
        window.makeKeyAndOrderFront(nullptr);
        // Polled, because becoming the key window happens through the event loop, not at once.
        QTRY_COMPARE(platform::Application::shared()->keyWindow(), &window);
        platform::Menu* fileMenu = platform::Application::shared()->mainMenu()->itemWithTitle(QStringLiteral("File"))->submenu();
        QVERIFY(fileMenu->performActionForItemAt(fileMenu->indexOfItemWithTitle(QStringLiteral("Import Apps…"))));
        waitForImport();
        // The window is detached from the controller and its view before it is destroyed, because
        // the controller, still owned by the test, keeps its view for cleanup.
        window.setContentViewController(nullptr);
        vc->view()->setParent(nullptr); // the controller keeps its view

        QCOMPARE(shown.directoryURL, QUrl::fromLocalFile(apps));
        QVERIFY(shown.displayName);
        // displayName must be set, and it must turn the entry's path into its Name value,
        // "Weather".
        QCOMPARE(shown.displayName(entry), QStringLiteral("Weather"));
        QVERIFY(shown.allowedFileTypes.contains(QStringLiteral("*.desktop")));
        QCOMPARE(testsupport::appTitles(work()), QStringList({ "App 0", "Weather" }));
        const App* weather = work()->apps().at(1);
        // Both sides go through the same drawing step and the same pixel format. The stored icon
        // must therefore equal the theme's image or, when the theme lacks it, the bundled default
        // icon.
        const platform::Image expected = themeHasIcon ? platform::Image::fromFile(themedIcon)
                                                      : platform::Bundle::main().image(QStringLiteral("DefaultAppIcon"));
        QCOMPARE(platform::Image::fromData(weather->icon()).firstBitmap().convertToFormat(QImage::Format_ARGB32),
                 Utility::iconDrawnForFile(expected).firstBitmap().convertToFormat(QImage::Format_ARGB32));
        // The entry lives in the shared XDG folders rather than in the temporary folder, so it is
        // removed here.
        QFile::remove(entry);
    }

    void cancelledPanelSaysSo()
    {
        // An empty selection from the responder acts as the person cancelling the panel.
        platform::OpenPanel::setTestResponder([](const platform::OpenPanel&) { return QList<QUrl>(); });
        vc->importApps(static_cast<QObject*>(nullptr));
        // recordedPanels keeps every panel shown, so a size of exactly one means the call opened
        // one panel.
        QCOMPARE(platform::OpenPanel::recordedPanels().size(), 1);
        const platform::OpenPanelRecord panel = platform::OpenPanel::recordedPanels().first();
        QCOMPARE(panel.title, QStringLiteral("Import Apps"));
        QCOMPARE(panel.prompt, QStringLiteral("Import"));
        QVERIFY(panel.allowsMultipleSelection);
        QVERIFY(!panel.canChooseDirectories);
        const QList<platform::Toast*> toasts = toastsTitled(QStringLiteral("App Import"));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first()->text(), QStringLiteral("Importation cancelled..."));
        // A cancelled panel leaves no import running.
        QVERIFY(!document->importInProgress());
    }
};

MAVU_TEST_MAIN(TestImport)
#include "tst_import.moc"
