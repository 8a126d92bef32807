// Launching from a collection window, with desktop entries made by the test whose program is a
// small script that writes down the arguments it got: a launch, a launch with files and a
// background launch keep every argument whole; the book-keeping after a success or failure;
// hiding the collection windows afterwards; and the launch of a whole special category, its
// timing, its skipped apps and its abort.
#include "AlertResponder.h"
#include "CollectionFixtures.h"
#include "ControllerTest.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "model/MyUndoManager.h"
#include "platform/core/Application.h"
#include "platform/document/UndoManager.h"
#include "platform/dialog/Toasts.h"
#include "platform/menu/Menu.h"
#include "platform/store/ManagedObjectContext.h"
#include "shell/AppDelegate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using testsupport::toastLines;

// Desktop entries whose program writes its arguments (one per NUL) to a file of the folder.
class LaunchFixture {
public:
    // Writes the recording script. Its first argument names the output file, and it writes the
    // working folder to that name plus ".folder". It then writes the remaining arguments, each
    // ended by a NUL, to a ".part" file and renames it, so a reader never sees a half-written
    // list.
    LaunchFixture()
    {
        m_script = m_dir.filePath(QStringLiteral("record-args"));
        QFile script(m_script);
        if (script.open(QIODevice::WriteOnly))
            script.write("#!/bin/sh\nout=\"$1\"\nshift\npwd -P > \"$out.folder\"\n"
                         "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.part\"\n"
                         "mv \"$out.part\" \"$out\"\n");
        script.close();
        // Entries and executables run the script directly by its path, so it needs the owner's
        // execute bit.
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }

    // Every file of the fixture lives in its temporary folder, which is deleted together with the
    // fixture.
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // The entry `name`.desktop runs the script with the output file and then `arguments`, as
    // written in the entry's Exec line. Executable by its owner, so it may run from here.
    QString entry(const QString& name, const QString& arguments = QString()) const
    {
        // The Exec line is the script, then the output file, then the arguments as given, so the
        // launcher reads the rows' quoting and field codes such as %F.
        const QString file = path(name + QStringLiteral(".desktop"));
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %3 %4\n")
                          .arg(name, m_script, output(name), arguments)
                          .toUtf8());
        out.close();
        // As aRefusedLaunchSaysWhy shows, an entry outside an applications folder without the
        // execute bit is not trusted to run.
        out.setPermissions(out.permissions() | QFile::ExeOwner);
        return file;
    }

    // A desktop entry `name`.desktop of exactly these lines after its group header.
    QString rawEntry(const QString& name, const QString& lines, bool executable) const
    {
        const QString file = path(name + QStringLiteral(".desktop"));
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\n%2\n").arg(name, lines).toUtf8());
        out.close();
        // With executable false the owner bit is cleared, which produces the untrusted-entry case;
        // with true it is set, as entry() does.
        out.setPermissions(executable ? out.permissions() | QFile::ExeOwner : out.permissions() & ~QFile::ExeOwner);
        return file;
    }

    // A plain executable `name` that runs the recording program.
    QString executable(const QString& name) const
    {
        const QString file = path(name);
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(QStringLiteral("#!/bin/sh\nexec %1 %2\n").arg(m_script, output(name)).toUtf8());
        out.close();
        out.setPermissions(out.permissions() | QFile::ExeOwner);
        return file;
    }

    // The working folder the program of entry `name` ran in (resolved); none before it has run.
    std::optional<QString> folder(const QString& name) const
    {
        // The script writes the folder file before the arguments, and the arguments file appears
        // only through the final rename. So once recorded() has a value, the folder file is
        // complete.
        if (!recorded(name))
            return std::nullopt;
        QFile in(output(name) + QStringLiteral(".folder"));
        if (!in.open(QIODevice::ReadOnly))
            return std::nullopt;
        // pwd -P already resolves links; trimmed() drops its ending newline.
        return QString::fromLocal8Bit(in.readAll()).trimmed();
    }

    // The arguments the program of entry `name` got; none before it has run.
    std::optional<QStringList> recorded(const QString& name) const
    {
        QFile in(output(name));
        if (!in.open(QIODevice::ReadOnly))
            return std::nullopt;
        // Each argument ends in a NUL, so splitting leaves one empty string at the end. "a\0b\0"
        // splits into a, b and "", which becomes a, b once the last item is removed. An empty file
        // yields an empty list.
        QStringList args = QString::fromUtf8(in.readAll()).split(QChar(0));
        args.removeLast(); // after the last NUL
        return args;
    }

private:
    // For "recorder" this is "recorder.args" in the fixture's folder, the same path the Exec line
    // passes to the script.
    QString output(const QString& name) const { return path(name + QStringLiteral(".args")); }

    QTemporaryDir m_dir;
    QString m_script;
};

} // namespace

class TestLaunching : public testsupport::ControllerTest {
    Q_OBJECT

    std::unique_ptr<Document> document;
    // Made fresh in init, so each test gets a new folder and script.
    std::unique_ptr<LaunchFixture> fixture;
    // Kept as a member so the window outlives doubleClick; cleanup destroys it before the
    // controller is released.
    std::unique_ptr<MainWindow> window;

    // Shows `app` alone in a category of a key collection window and opens it with a double
    // click on its item, as a person does.
    void doubleClick(App* app)
    {
        // Undo registration is off during setup, so checks that nothing can be undone see only
        // what the launch did.
        undo->disableUndoRegistration();
        auto* category = context->insertNew<Category>();
        category->setName(QStringLiteral("Work"));
        category->apps().append(app);
        undo->enableUndoRegistration();
        window = std::make_unique<MainWindow>();
        window->setContentView(vc->view());
        window->setContentViewController(vc.get());
        vc->setCurrentCategory(category);
        // The grid must show the category's app as item 0 before the click below.
        vc->refreshAppsForCurrentCategory();
        window->resize(1200, 800);
        window->makeKeyAndOrderFront(nullptr);
        AppCollectionView* grid = vc->appCollectionView();
        grid->layoutIfNeeded();
        testsupport::endEventLoopPass();
        // frameForItem is in content coordinates; subtracting the content offset gives the point
        // in the viewport where the click lands.
        const QPoint centre = grid->frameForItem(0).center().toPoint() - grid->contentOffset();
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
        testsupport::endEventLoopPass();
    }

    App* makeApp(const QString& title, const QString& path)
    {
        undo->disableUndoRegistration();
        App* app = context->insertNew<App>();
        app->setTitle(title);
        app->setPath(path);
        undo->enableUndoRegistration();
        return app;
    }

    // A special category "Tools" of `n` apps "Tool 0" ...; the menu item that launches it.
    platform::MenuItem* makeSpecialCategory(int n)
    {
        // "Work" comes first, so the special category "Tools" sits at index 1 of the category
        // list.
        testsupport::makeCategories(*vc, {"Work", "@Tools"});
        Category* tools = testsupport::categoryNamed(*vc, QStringLiteral("Tools"));
        for (int i = 0; i < n; ++i) {
            const QString name = QStringLiteral("Tool %1").arg(i);
            // Each app's entry records under tool0, tool1 and so on, so the tests can tell which
            // programs ran.
            App* app = makeApp(name, fixture->entry(QStringLiteral("tool%1").arg(i)));
            undo->disableUndoRegistration();
            tools->apps().append(app);
            undo->enableUndoRegistration();
        }
        testsupport::endEventLoopPass();
        // The item names the launch method as its action. Its tag is 600 plus the category's
        // index, and categoryLaunchRefusals sets 609 to point past the list.
        auto* item = new platform::MenuItem(QString(), QStringLiteral("launchAllAppsInCategory"), QString(), this);
        item->setTag(600 + int(vc->categories()->indexOf(tools)));
        return item;
    }

    // Launch counts in category order: {1, 0, 0} means only the first app has been launched.
    QList<int> launchCounts() const
    {
        QList<int> out;
        for (App* app : testsupport::categoryNamed(*vc, QStringLiteral("Tools"))->apps().toList())
            out << app->launch();
        return out;
    }

private Q_SLOTS:
    void init()
    {
        fixture = std::make_unique<LaunchFixture>();
        document = std::make_unique<Document>();
        makeController();
        vc->setDocument(document.get());
    }

    void cleanup()
    {
        // Toasts are shared, so they are dismissed. The window goes before the controller is
        // released because the window shows the controller's view.
        platform::Toasts::shared().dismissAll();
        window.reset();
        releaseController();
        document.reset();
        fixture.reset();
    }

    void launchKeepsEveryArgumentWhole_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("background");
        QTest::addColumn<QStringList>("expected");
        // Exec quoting: "\\" in the file is one backslash, which escapes the quote inside quotes.
        QTest::newRow("launch") << QStringLiteral("\"two words\" \"say \\\\\"hi\\\\\"\" plain") << QStringList()
                                << false << QStringList({"two words", "say \"hi\"", "plain"});
        // %F passes each file as a separate argument, so spaces and quotes in the names survive.
        QTest::newRow("with files") << QStringLiteral("%F") << QStringList({"a b.txt", "it's \"quoted\".txt"})
                                    << false << QStringList({"a b.txt", "it's \"quoted\".txt"});
        // Without arguments the script writes an empty list. The row therefore checks that a
        // background launch runs and is booked like the others.
        QTest::newRow("in the background") << QString() << QStringList() << true << QStringList();
    }
    void launchKeepsEveryArgumentWhole()
    {
        QFETCH(QString, exec);
        QFETCH(QStringList, files);
        QFETCH(bool, background);
        QFETCH(QStringList, expected);
        App* app = makeApp(QStringLiteral("Recorder"), fixture->entry(QStringLiteral("recorder"), exec));
        QList<QUrl> urls;
        for (const QString& name : files) {
            QFile(fixture->path(name)).open(QIODevice::WriteOnly);
            urls << QUrl::fromLocalFile(fixture->path(name));
        }
        // File names in the expected list become full paths, because %F passes the paths of the
        // files in the fixture's folder.
        for (QString& name : expected)
            if (files.contains(name))
                name = fixture->path(name);

        QVERIFY(vc->launchApp(app, urls, false, background));
        // Book-keeping after the call returned: available, counted, nothing to undo.
        QCOMPARE(app->launch(), 0);
        // The launch count is still 0 when launchApp returns and becomes 1 only after a pass of
        // the event loop.
        testsupport::endEventLoopPass();
        // The script runs on its own, so the test polls until the arguments file appears.
        QTRY_VERIFY_WITH_TIMEOUT(fixture->recorded(QStringLiteral("recorder")).has_value(), 10000);
        QCOMPARE(*fixture->recorded(QStringLiteral("recorder")), expected);
        QVERIFY(app->available());
        QCOMPARE(app->launch(), 1);
        // A successful launch adds no undo step and shows no toast.
        QVERIFY(!undo->canUndo());
        QVERIFY(toastLines().isEmpty());
    }

    // A program starts in the home folder, or in the folder its entry names, never in ours.
    void programsStartInTheHomeFolder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected"); // below the fixture's folder; empty: home
        QTest::newRow("desktop entry") << "entry" << "";
        QTest::newRow("entry naming its folder") << "entry with Path" << "work";
        QTest::newRow("executable") << "executable" << "";
    }
    void programsStartInTheHomeFolder()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        // The test's current folder must differ from home; otherwise a program that inherited it
        // would also pass.
        QVERIFY(QDir::currentPath() != QDir::homePath());
        QVERIFY(QDir().mkpath(fixture->path(QStringLiteral("work"))));
        const QString name = QStringLiteral("folder");
        QString path;
        // For "entry with Path" the entry runs a separate executable, "runner", so the folder is
        // recorded under that name rather than "folder".
        if (kind == QLatin1String("executable"))
            path = fixture->executable(name);
        else if (kind == QLatin1String("entry with Path"))
            path = fixture->rawEntry(name,
                                     QStringLiteral("Exec=%1\nPath=%2")
                                         .arg(fixture->executable(QStringLiteral("runner")),
                                              fixture->path(QStringLiteral("work"))),
                                     true);
        else
            path = fixture->entry(name);
        doubleClick(makeApp(QStringLiteral("Folder"), path));
        const QString recordedBy = kind == QLatin1String("entry with Path") ? QStringLiteral("runner") : name;
        QTRY_VERIFY_WITH_TIMEOUT(fixture->folder(recordedBy).has_value(), 10000);
        const QString folder = expected.isEmpty() ? QDir::homePath() : fixture->path(expected);
        // Both sides are resolved, because pwd -P gives the physical path and home or the
        // temporary folder may be reached through links.
        QCOMPARE(*fixture->folder(recordedBy), QFileInfo(folder).canonicalFilePath());
    }

    // A launch the system refuses says why in its toast.
    void aRefusedLaunchSaysWhy_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<QString>("reason"); // how the reason begins
        // Only the untrusted row clears the execute bit; the others set it, so each is refused for
        // its own reason alone.
        QTest::newRow("untrusted entry") << "Exec=true" << false
                                         << "\"Broken.desktop\" is not in an applications folder and is not marked as "
                                            "executable, so it is not trusted to run.";
        // An unclosed quote in Exec.
        QTest::newRow("bad Exec quoting") << "Exec=\"true" << true << "Its command line (Exec) cannot be read: ";
        QTest::newRow("missing program") << "Exec=/nonexistent/mavu-missing %F" << true
                                         << "Its program \"/nonexistent/mavu-missing\" is not installed.";
        // Exec=true could run, but TryExec names a program that cannot be found, so the launch is
        // still refused.
        QTest::newRow("missing TryExec program") << "TryExec=mavu-missing-program\nExec=true" << true
                                                 << "Its program \"mavu-missing-program\" is not installed.";
    }
    void aRefusedLaunchSaysWhy()
    {
        QFETCH(QString, lines);
        QFETCH(bool, executable);
        QFETCH(QString, reason);
        App* app = makeApp(QStringLiteral("Broken"), fixture->rawEntry(QStringLiteral("Broken"), lines, executable));
        // Marked available first, so the check below shows that a failed launch clears it.
        app->setAvailable(true);
        doubleClick(app);
        const QStringList toasts = toastLines();
        QCOMPARE(toasts.size(), 1);
        // Each toast line joins its parts with bars; the line must begin with the title and the
        // failure sentence, then the reason, and end in "|1".
        const QString prefix = QStringLiteral("Launch Failed|Failed to launch \"Broken\"!\n");
        QVERIFY2(toasts.first().startsWith(prefix + reason), qPrintable(toasts.first()));
        QVERIFY(toasts.first().endsWith(QLatin1String("|1")));
        QVERIFY(!app->available());
        // A refused launch is not counted.
        QCOMPARE(app->launch(), 0);
    }

    void aMissingFileFails_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("titled") << "Gone" << "Gone";
        // Without a title the messages name "the App" instead.
        QTest::newRow("without title") << "" << "the App";
    }
    void aMissingFileFails()
    {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        App* app = makeApp(title, fixture->path(QStringLiteral("gone.desktop")));
        app->setAvailable(true);
        // launchApp returns false at once when the file is missing, and two toasts follow: first
        // the missing file, then the general failure.
        QVERIFY(!vc->launchApp(app, {}, true, false));
        testsupport::endEventLoopPass();
        QCOMPARE(toastLines(), QStringList({QStringLiteral("File Not Found|Application \"%1\" file not found!|1").arg(shown),
                                            QStringLiteral("Launch Failed|Failed to launch \"%1\"!|1").arg(shown)}));
        QVERIFY(!app->available());
        QCOMPARE(app->launch(), 0);
    }

    void nothingToLaunch()
    {
        // No app and no selection; an app without path.
        QVERIFY(!vc->launchApp(nullptr, {}, true, false));
        // Both calls return false without any toast.
        QVERIFY(!vc->launchApp(makeApp(QStringLiteral("Empty"), QString()), {}, true, false));
        testsupport::endEventLoopPass();
        QVERIFY(toastLines().isEmpty());
    }

    void aWebAppOpensInABrowserWindow()
    {
        // The web app's browser is made at once and shown half a second later; the launch counts.
        // (Its address is a closed local port: the test never reaches the network.)
        AppDelegate delegate;
        // An http path makes the app a web app, which opens in a browser document instead of
        // running a desktop entry.
        App* app = makeApp(QStringLiteral("Site"), QStringLiteral("http://127.0.0.1:9/app"));
        app->setAvailable(true);
        QVERIFY(vc->launchApp(app, {}, true, false));
        testsupport::endEventLoopPass();
        QList<platform::Document*> browsers;
        // The browser documents are picked out of the delegate's documents by class name.
        for (platform::Document* document : delegate.documentController()->documents())
            if (document->inherits("BrowserDocument"))
                browsers.append(document);
        QCOMPARE(browsers.size(), 1);
        platform::Window* window = browsers.first()->firstWindow();
        QVERIFY(window);
        QCOMPARE(window->contentViewController()->property("webApp").value<QObject*>(), app);
        QVERIFY(!window->isVisible());
        // The window becomes visible only once the test's clock passes 0.5 seconds.
        clock->advance(0.5);
        QVERIFY(window->isVisible());
        QCOMPARE(app->launch(), 1);
        browsers.first()->close();
        testsupport::endEventLoopPass();
    }

    void successHidesTheCollectionWindows_data()
    {
        // Only auto-hide with no docking and no full screen hides the windows; docked to the top
        // or in full screen they stay shown even with auto-hide.
        QTest::addColumn<bool>("autoHide");
        QTest::addColumn<int>("docked"); // DocumentDocked
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("auto-hide") << true << int(DocumentDocked::none) << false << true;
        QTest::newRow("without auto-hide") << false << int(DocumentDocked::none) << false << false;
        QTest::newRow("docked") << true << int(DocumentDocked::top) << false << false;
        QTest::newRow("full screen") << true << int(DocumentDocked::none) << true << false;
    }
    void successHidesTheCollectionWindows()
    {
        QFETCH(bool, autoHide);
        QFETCH(int, docked);
        QFETCH(bool, fullScreen);
        QFETCH(bool, hidden);
        AppDelegate delegate;
        // The collection is opened through the delegate, which also reports whether the collection
        // windows are hidden.
        auto* collection = qobject_cast<Document*>(delegate.documentController()->openUntitledDocumentAndDisplay(true, nullptr));
        QVERIFY(collection);
        auto* window = qobject_cast<MainWindow*>(collection->defaultWindow());
        auto* controller = qobject_cast<ViewController*>(window->contentViewController());
        testsupport::endEventLoopPass();
        collection->setDocked(DocumentDocked(docked));
        window->setFullscreenFlag(fullScreen);
        collection->undoManager()->disableUndoRegistration();
        auto* app = collection->managedObjectContext()->insertNew<App>();
        app->setTitle(QStringLiteral("Recorder"));
        app->setPath(fixture->entry(QStringLiteral("recorder")));
        collection->undoManager()->enableUndoRegistration();
        testsupport::endEventLoopPass();
        // The change count is cleared after setup, so the spy below sees only changes from the
        // launch.
        collection->updateChangeCount(platform::ChangeType::Cleared);

        QSignalSpy changes(collection, &platform::Document::changeCountChanged);
        QVERIFY(controller->launchApp(app, {}, autoHide, false));
        // Hiding is due between 0.39 and 0.41 seconds: the window is still shown at 0.39 and, when
        // hiding applies, hidden at 0.41.
        clock->advance(0.39);
        QVERIFY(window->isVisible());
        clock->advance(0.02);
        QCOMPARE(!window->isVisible(), hidden);
        QCOMPARE(delegate.collectionWindowsHidden(), hidden);
        QCOMPARE(changes.count() > 0, hidden); // marked changed, so the new count autosaves
        QCOMPARE(app->launch(), 1);
        // Waits for the script to finish before the collection closes.
        QTRY_VERIFY_WITH_TIMEOUT(fixture->recorded(QStringLiteral("recorder")).has_value(), 10000);
        collection->close();
    }

    void aSpecialCategoryLaunchesItsAppsInTurn()
    {
        platform::MenuItem* item = makeSpecialCategory(3);
        vc->launchAllAppsInCategory(item);
        QVERIFY(vc->launchInProgress());
        QCOMPARE(toastLines(),
                 QStringList{"Launch All Apps|Launch all Apps in category Tools!\nPress Ctrl+Shift+K to Stop \u270B.|2"});
        vc->launchAllAppsInCategory(item); // ignored while it runs
        QCOMPARE(toastLines().size(), 1);

        // The first launch comes about 3 seconds after the start, so none at 2.95 and the first by
        // 3.05. Then one follows every 0.6 seconds: the second between 3.55 and 3.65, the third by
        // 4.25.
        clock->advance(2.95);
        QCOMPARE(launchCounts(), QList<int>({0, 0, 0}));
        clock->advance(0.1); // 3.05
        QCOMPARE(launchCounts(), QList<int>({1, 0, 0}));
        clock->advance(0.5); // 3.55
        QCOMPARE(launchCounts(), QList<int>({1, 0, 0}));
        clock->advance(0.1); // 3.65
        QCOMPARE(launchCounts(), QList<int>({1, 1, 0}));
        clock->advance(0.6); // 4.25
        QCOMPARE(launchCounts(), QList<int>({1, 1, 1}));
        QVERIFY(vc->launchInProgress());
        // The run ends only after a last 0.6-second pause that follows the final launch.
        clock->advance(0.6); // 4.85, after the last pause
        QVERIFY(!vc->launchInProgress());
        for (int i = 0; i < 3; ++i)
            QTRY_VERIFY_WITH_TIMEOUT(fixture->recorded(QStringLiteral("tool%1").arg(i)).has_value(), 10000);
    }

    void appsDeletedMeanwhileAreSkipped()
    {
        platform::MenuItem* item = makeSpecialCategory(3);
        Category* tools = testsupport::categoryNamed(*vc, QStringLiteral("Tools"));
        App* first = tools->apps().at(0);
        App* last = tools->apps().at(2);
        vc->launchAllAppsInCategory(item);
        // The middle app is deleted after the run has started. The run skips it without spending a
        // slot, so the last app launches at 3.65 instead of 4.25.
        context->deleteObject(tools->apps().at(1));
        clock->advance(3.05);
        QCOMPARE(first->launch(), 1);
        clock->advance(0.6);
        QCOMPARE(last->launch(), 1);
        clock->advance(0.6);
        QVERIFY(!vc->launchInProgress());
        for (const QString& name : {QStringLiteral("tool0"), QStringLiteral("tool2")})
            QTRY_VERIFY_WITH_TIMEOUT(fixture->recorded(name).has_value(), 10000);
        // tool1's script never ran.
        QVERIFY(!fixture->recorded(QStringLiteral("tool1")));
    }

    void stoppingTellsHowFarItCame()
    {
        // The responder collects alerts instead of showing them, so the abort alert can be read.
        testsupport::AlertResponder responder;
        platform::MenuItem* item = makeSpecialCategory(5);
        vc->launchAllAppsInCategory(item);
        clock->advance(3.65);
        QCOMPARE(launchCounts(), QList<int>({1, 1, 0, 0, 0}));
        // The abort takes effect at the next step: by 4.25 there is no third launch, and the alert
        // reports 2 of 5.
        vc->setAbortLaunch(true);
        clock->advance(0.6);
        QCOMPARE(launchCounts(), QList<int>({1, 1, 0, 0, 0}));
        QCOMPARE(responder.alerts().size(), 1);
        const platform::AlertRecord alert = responder.alerts().first();
        QCOMPARE(alert.style, platform::AlertStyle::Warning);
        QCOMPARE(alert.messageText, QStringLiteral("Launching process of all apps aborted!"));
        QCOMPARE(alert.informativeText, QStringLiteral("Mavu have launched 2 out of 5 Apps before being stopped..."));
        QCOMPARE(alert.buttons, QStringList{"OK"});
        QVERIFY(!vc->launchInProgress());
        // The abort flag is cleared after the alert, so the next run is not stopped at once.
        QVERIFY(!vc->abortLaunch());

        // A new sequence is accepted afterwards; stopped during the first wait it launched none.
        vc->launchAllAppsInCategory(item);
        QVERIFY(vc->launchInProgress());
        // When abort is set during the first 3-second wait, the run stops at 3.05 having launched
        // 0 of 5, and the counts stay as they were.
        vc->setAbortLaunch(true);
        clock->advance(3.05);
        QCOMPARE(responder.alerts().last().informativeText,
                 QStringLiteral("Mavu have launched 0 out of 5 Apps before being stopped..."));
        QCOMPARE(launchCounts(), QList<int>({1, 1, 0, 0, 0}));
        // The earlier runs' scripts are awaited before teardown.
        for (const QString& name : {QStringLiteral("tool0"), QStringLiteral("tool1")})
            QTRY_VERIFY_WITH_TIMEOUT(fixture->recorded(name).has_value(), 10000);
    }

    void categoryLaunchRefusals()
    {
        // A special category with no apps.
        platform::MenuItem* item = makeSpecialCategory(0);
        vc->launchAllAppsInCategory(item); // empty category
        // 609 is 600 plus 9, an index past the two categories.
        item->setTag(609);
        vc->launchAllAppsInCategory(item); // past the list
        vc->launchAllAppsInCategory(this); // not a menu item
        QVERIFY(!vc->launchInProgress());
        // All three calls are refused silently: no run starts and no toast appears.
        QVERIFY(toastLines().isEmpty());
    }
};

MAVU_TEST_MAIN(TestLaunching)
#include "tst_launching.moc"
