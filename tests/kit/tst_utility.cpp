// The shared utility object: folders, the quit script, flags, close shortcuts, saving, alerts,
// the Markdown page and the loading browsers.
#include "kit/CollectionDocumentSaving.h"
#include "kit/Utility.h"
#include "platform/core/Application.h"
#include "platform/menu/Menu.h"
#include "platform/dialog/Toasts.h"
#include "platform/core/UserDefaults.h"
#include "rendering/MavuPlugin.h"

#include "AlertResponder.h"
#include "TestSupport.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QtTest>

#include <sys/stat.h>

using platform::KeyModifier;
using platform::KeyModifiers;
using platform::Menu;
using platform::MenuItem;
using platform::UserDefaults;

namespace {

// Records what Utility asks of a document. importing decides what importInProgress reports, and
// changes counts the calls to updateChangeCountDone. Every autosave request is noted and completes
// at once with success.
struct FakeDocument : CollectionDocumentSaving {
    bool importing = false;
    int changes = 0;
    QList<bool> autosaves; // the cancellability each autosave was started with
    bool importInProgress() const override { return importing; }
    void updateChangeCountDone() override { ++changes; }
    void autosaveWithImplicitCancellability(bool cancellable, std::function<void(bool)> done) override
    {
        autosaves.append(cancellable);
        // done is called before this override returns, so the counters can be checked as soon as
        // saveWithDoc returns.
        done(true);
    }
};

// Uses scriptsFolderURL without a check; the folders test asserts that it is set in the test
// environment.
QString scriptsFolder() { return Utility::shared().scriptsFolderURL()->toLocalFile(); }

// Writes body to fileName inside the scripts folder, replacing any earlier file. It then sets the
// permission bits to mode, by default owner-only read, write and execute, and returns the full
// path.
QString writeScript(const QString& fileName, const QByteArray& body, int mode = 0700)
{
    const QString path = QDir(scriptsFolder()).filePath(fileName);
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(body);
    f.close();
    ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
    return path;
}

// Returns the whole file as UTF-8 text, or an empty string when it cannot be opened, so the
// polling loops below can call it before the script has created the file.
QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestUtility : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function and resets the shared state: it dismisses toasts, removes
    // every stored default, recreates an empty owner-only scripts folder and empties the main
    // menu. Without this, keys such as ScrollingDock or AppTheme and leftover scripts would leak
    // into the next test.
    void cleanup()
    {
        platform::Toasts::shared().dismissAll();
        for (const QString& key : UserDefaults::standard().keys())
            UserDefaults::standard().remove(key);
        // Removing and recreating the folder, rather than deleting single files, also clears
        // subfolders and resets the folder's own mode.
        QDir(scriptsFolder()).removeRecursively();
        QDir().mkpath(scriptsFolder());
        ::chmod(QFile::encodeName(scriptsFolder()).constData(), 0700);
        Menu* main = platform::Application::shared()->mainMenu();
        main->removeAllItems();
        testsupport::endEventLoopPass();
    }

    // Floating windows must sit above normal ones, and the normal level can be set. The level is
    // put back to 0 afterwards because Utility is one shared object for every test.
    void windowLevels()
    {
        Utility& u = Utility::shared();
        QVERIFY(u.floatWindowLevel() > u.normalWindowLevel());
        u.setNormalWindowLevel(7);
        QCOMPARE(u.normalWindowLevel(), 7);
        u.setNormalWindowLevel(0);
    }

    // Both folders sit under XDG_DATA_HOME as the test environment sets it, and both exist on disk
    // once their URLs have been asked for.
    void folders()
    {
        const QString data = qEnvironmentVariable("XDG_DATA_HOME");
        const std::optional<QUrl> support = Utility::shared().supportFolderURL();
        QVERIFY(support);
        QCOMPARE(support->toLocalFile(), data + QStringLiteral("/io.brelmot.mavu"));
        QVERIFY(QFileInfo(support->toLocalFile()).isDir());
        const std::optional<QUrl> scripts = Utility::shared().scriptsFolderURL();
        QVERIFY(scripts);
        QCOMPARE(scripts->toLocalFile(), data + QStringLiteral("/io.brelmot.mavu/Scripts"));
        QVERIFY(QFileInfo(scripts->toLocalFile()).isDir());
    }

    // A value given to the setter, even nullopt, replaces the stored one and is returned as it is.
    // The earlier value is put back so later tests still find the folders.
    void folderSetterReplacesTheValue()
    {
        Utility& u = Utility::shared();
        const std::optional<QUrl> before = u.supportFolderURL();
        u.setSupportFolderURL(std::nullopt);
        QVERIFY(!u.supportFolderURL()); // not computed again
        u.setSupportFolderURL(before);
        QCOMPARE(u.supportFolderURL(), before);
    }

    // Only a file named exactly Q with execute permission counts as the script Q. The same name
    // with any extension, .applescript included, is not found, and neither is a file without the
    // execute bit.
    void scriptLookup_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("found");
        QTest::newRow("executable") << "Q" << 0700 << true;
        QTest::newRow("not executable") << "Q" << 0600 << false;
        QTest::newRow("another platform's script") << "Q.applescript" << 0700 << false;
        QTest::newRow("with an extension") << "Q.sh" << 0700 << false;
    }
    void scriptLookup()
    {
        QFETCH(QString, file);
        QFETCH(int, mode);
        QFETCH(bool, found);
        writeScript(file, "#!/bin/sh\n", mode);
        // The path looked up is always the bare name Q, so in the extension rows scriptExistsAt is
        // asked about a file that was never written.
        const QString path = QDir(scriptsFolder()).filePath(QStringLiteral("Q"));
        QCOMPARE(Utility::shared().scriptExistsAt(QUrl::fromLocalFile(path)).has_value(), found);
        const std::optional<QUrl> url = Utility::shared().urlForScript(QStringLiteral("Q"));
        QCOMPARE(url.has_value(), found);
        if (url)
            QCOMPARE(url->toLocalFile(), path);
    }

    // Only QuitApp.scpt exists, and no QuitApp. terminateApp shows exactly one toast naming the
    // file it expects and the full scripts folder, and it stores nothing under _TargetBundleID.
    void quitWithoutScriptNamesTheFileAndTheFolder()
    {
        writeScript(QStringLiteral("QuitApp.scpt"), "#!/bin/sh\n");
        Utility::shared().terminateApp(QStringLiteral("org.example.Editor.desktop"));
        const QList<platform::Toast*> toasts = platform::Toasts::shared().messages();
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first()->text(),
                 QStringLiteral("Additional Script Not Installed. Put an executable file named QuitApp in %1.")
                     .arg(scriptsFolder()));
        QVERIFY(!UserDefaults::standard().contains(QStringLiteral("_TargetBundleID")));
    }

    // The script appends its first argument and then the count of settings-file lines that contain
    // the identifier. The expected text shows the whole identifier, .desktop suffix included,
    // arriving as argument one. It also shows the identifier already written to the defaults file
    // when the script runs.
    void quitRunsTheScriptWithTheIdentifier()
    {
        const QString out = QDir(scriptsFolder()).filePath(QStringLiteral("out.txt"));
        // The script sees the identifier both as its argument and in the settings file.
        writeScript(QStringLiteral("QuitApp"),
                    "#!/bin/sh\nprintf '%s ' \"$1\" >> '" + out.toUtf8() + "'\n"
                    "grep -c org.example.Editor \"$XDG_CONFIG_HOME/io.brelmot.mavu/defaults.json\" >> '"
                        + out.toUtf8() + "'\n");
        Utility::shared().terminateApp(QStringLiteral("org.example.Editor.desktop"));
        // The script runs without terminateApp waiting for it, so the test polls for up to ten
        // seconds until the trailing newline from grep shows both writes are done.
        QVERIFY(QTest::qWaitFor([&] { return readFile(out).endsWith(QLatin1Char('\n')); }, 10000));
        QCOMPARE(readFile(out), QStringLiteral("org.example.Editor.desktop 1\n"));
    }

    // Mode 0770 gives the group write access. The script must not run for that quit, so only the
    // second quit's argument reaches the output.
    void quitRefusesAScriptOthersCanWrite()
    {
        const QString out = QDir(scriptsFolder()).filePath(QStringLiteral("out.txt"));
        const QString script = writeScript(QStringLiteral("QuitApp"),
                                           "#!/bin/sh\necho \"$1\" >> '" + out.toUtf8() + "'\n", 0770);
        // If this call had only put the script off rather than refusing it, the output would also
        // hold first.
        Utility::shared().terminateApp(QStringLiteral("first"));
        // Refused at once: the same script made private runs for the next quit only.
        ::chmod(QFile::encodeName(script).constData(), 0700);
        Utility::shared().terminateApp(QStringLiteral("second"));
        QVERIFY(QTest::qWaitFor([&] { return !readFile(out).isEmpty(); }, 10000));
        QCOMPARE(readFile(out), QStringLiteral("second\n"));
    }

    // VirtualClock makes clock.advance fire timers, so the one-second delay is tested without real
    // waiting. Trace: the key is set to one at 0 and to two at 0.5. At 1.6 the removal due at 1.5
    // from the second quit clears it.
    void quitKeyIsRemovedOneSecondAfterTheLatestQuit()
    {
        testsupport::VirtualClock clock;
        writeScript(QStringLiteral("QuitApp"), "#!/bin/sh\n");
        const QString key = QStringLiteral("_TargetBundleID");
        auto& defaults = UserDefaults::standard();

        Utility::shared().terminateApp(QStringLiteral("one"));
        QCOMPARE(defaults.stringForKey(key), QStringLiteral("one"));
        clock.advance(0.5);
        Utility::shared().terminateApp(QStringLiteral("two"));
        clock.advance(0.6); // the first quit's removal is due and leaves the newer value
        QCOMPARE(defaults.stringForKey(key), QStringLiteral("two"));
        clock.advance(0.5);
        QVERIFY(!defaults.contains(key));
    }

    // isDockMode is true only when ScrollingDock holds a real bool true. An integer 1 or the text
    // true gives false, though QVariant could convert either.
    void dockModeOnlyForAStoredBool_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("dockMode");
        QTest::newRow("missing") << QVariant() << false;
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("integer 1") << QVariant(1) << false;
        QTest::newRow("text true") << QVariant(QStringLiteral("true")) << false;
    }
    void dockModeOnlyForAStoredBool()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, dockMode);
        UserDefaults::standard().set(QStringLiteral("ScrollingDock"), stored);
        QCOMPARE(Utility::shared().isDockMode(), dockMode);
    }

    void setDockModeStoresABool()
    {
        Utility::shared().setIsDockMode(true);
        // The type check shows the setter stores a bool, the only form the getter accepts, rather
        // than a number or text.
        QCOMPARE(UserDefaults::standard().object(QStringLiteral("ScrollingDock")).typeId(), int(QMetaType::Bool));
        QVERIFY(Utility::shared().isDockMode());
    }

    // The submenu item with tag 1 is hidden while versions are being browsed and shown again
    // afterwards. The menus are built here because cleanup empties the main menu.
    void browsingVersionsHidesTheApplicationMenuItem()
    {
        Menu* main = platform::Application::shared()->mainMenu();
        MenuItem* appItem = main->addItem(QStringLiteral("Mavu"));
        appItem->setSubmenu(new Menu(QStringLiteral("Mavu")));
        MenuItem* tagged = appItem->submenu()->addItem(QStringLiteral("Preferences"), QStringLiteral("x"));
        tagged->setTag(1);
        Utility::shared().setBrowsingVersions(true);
        QVERIFY(Utility::shared().browsingVersions());
        QVERIFY(tagged->isHidden());
        Utility::shared().setBrowsingVersions(false);
        QVERIFY(!tagged->isHidden());
    }

    void closeShortcuts_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("browser window: Ctrl+W closes") << true;
        QTest::newRow("collection window: no Ctrl+W") << false;
    }
    // When enabled, Close in the File menu gets w with Command, which becomes Ctrl+W. Close All
    // gets w with Command and Option as an alternate item, Ctrl+Alt+W. When disabled, both keys
    // are cleared and Close All is hidden.
    void closeShortcuts()
    {
        QFETCH(bool, enabled);
        Menu* main = platform::Application::shared()->mainMenu();
        MenuItem* fileItem = main->addItem(QStringLiteral("File"));
        fileItem->setSubmenu(new Menu(QStringLiteral("File")));
        MenuItem* close = fileItem->submenu()->addItem(QStringLiteral("Close"), QStringLiteral("performClose"), QStringLiteral("x"));
        MenuItem* closeAll = fileItem->submenu()->addItem(QStringLiteral("Close All"), QStringLiteral("closeAll"), QStringLiteral("x"));

        Utility::shared().mainMenuCloseShortcut(enabled);
        QCOMPARE(close->keyEquivalent(), enabled ? QStringLiteral("w") : QString());
        QCOMPARE(close->keyEquivalentModifierMask(), enabled ? KeyModifiers(KeyModifier::Command) : KeyModifiers());
        QCOMPARE(closeAll->isHidden(), !enabled);
        QCOMPARE(closeAll->keyEquivalent(), enabled ? QStringLiteral("w") : QString());
        if (enabled) {
            QVERIFY(closeAll->isAlternate());
            QCOMPARE(closeAll->keyEquivalentModifierMask(), KeyModifier::Command | KeyModifier::Option);
            QCOMPARE(closeAll->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W));
        }
    }

    // Only a menu titled File is changed: a Close item under Edit keeps its own k key.
    void closeShortcutsWithoutFileMenuChangeNothing()
    {
        Menu* main = platform::Application::shared()->mainMenu();
        MenuItem* edit = main->addItem(QStringLiteral("Edit"));
        edit->setSubmenu(new Menu(QStringLiteral("Edit")));
        MenuItem* close = edit->submenu()->addItem(QStringLiteral("Close"), QStringLiteral("x"), QStringLiteral("k"));
        Utility::shared().mainMenuCloseShortcut(true);
        QCOMPARE(close->keyEquivalent(), QStringLiteral("k"));
    }

    // Null documents are ignored: saveWithDoc returns false, and informChangesOfDoc does nothing.
    void saving()
    {
        Utility& u = Utility::shared();
        QVERIFY(!u.saveWithDoc(nullptr, true));
        u.informChangesOfDoc(nullptr);

        FakeDocument doc;
        // With changed false, no change is reported, but an autosave still starts, and it is not
        // cancellable. With true, both happen, which gives the counts 1 and 2 checked below.
        QVERIFY(u.saveWithDoc(&doc, false)); // unchanged, still an autosave
        QCOMPARE(doc.changes, 0);
        QCOMPARE(doc.autosaves, QList<bool>{ false });
        QVERIFY(u.saveWithDoc(&doc, true));
        QCOMPARE(doc.changes, 1);
        u.informChangesOfDoc(&doc);
        QCOMPARE(doc.changes, 2);
        QCOMPARE(doc.autosaves.size(), 2);

        doc.importing = true;
        // While an import is in progress, saving is refused and change reports are dropped, so
        // neither counter moves from its earlier value.
        QVERIFY(!u.saveWithDoc(&doc, true));
        u.informChangesOfDoc(&doc);
        QCOMPARE(doc.changes, 2);
        QCOMPARE(doc.autosaves.size(), 2);
    }

    // Rows pair an AlertStyle number with button titles and whether an icon is given. Each row
    // checks that every argument reaches the alert unchanged, including the markup in the message
    // text.
    void alertBuilder_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("withIcon");
        QTest::newRow("critical, OK") << 2 << QStringList{ "OK" } << false;
        QTest::newRow("warning, OK and Cancel") << 0 << QStringList{ "OK", "Cancel" } << true;
        QTest::newRow("informational, three") << 1 << QStringList{ "Hide", "Close", "Cancel" } << false;
    }
    void alertBuilder()
    {
        QFETCH(int, style);
        QFETCH(QStringList, buttons);
        QFETCH(bool, withIcon);
        QImage bitmap(8, 8, QImage::Format_ARGB32);
        bitmap.fill(Qt::green);
        const platform::Image icon = withIcon ? platform::Image(bitmap) : platform::Image();
        auto* accessory = new QLabel(QStringLiteral("extra"));
        platform::Alert alert = Utility::shared().alert(QStringLiteral("Message <b>"), QStringLiteral("Info"),
                                                        platform::AlertStyle(style), buttons, icon, accessory);
        QCOMPARE(int(alert.alertStyle()), style);
        QCOMPARE(alert.messageText(), QStringLiteral("Message <b>"));
        QCOMPARE(alert.informativeText(), QStringLiteral("Info"));
        QCOMPARE(alert.buttonTitles(), buttons);
        QCOMPARE(alert.hasIcon(), withIcon);
        QCOMPARE(alert.accessoryView(), accessory);

        // The last button answers 1000 + its index.
        testsupport::AlertResponder responder(platform::Alert::FirstButtonReturn + int(buttons.size()) - 1);
        // runModal gives back what the responder answers, and the responder sees one alert with
        // the titles in their given order.
        QCOMPARE(alert.runModal(), 1000 + int(buttons.size()) - 1);
        QCOMPARE(responder.alerts().size(), 1);
        QCOMPARE(responder.alerts().first().buttons, buttons);
    }

    // mdplug makes the markdown plugin on first use and then returns the same pointer. The
    // converted page holds the heading as HTML and takes its title from the file name without its
    // extension.
    void markdownPage()
    {
        Utility& u = Utility::shared();
        const auto plug = u.mdplug();
        QVERIFY(plug);
        QCOMPARE(plug->name(), QStringLiteral("markdown"));
        QCOMPARE(u.mdplug(), plug); // made once, kept
        const std::optional<QString> page =
            u.convertMarkdown(QStringLiteral("# Hello\n"), QUrl::fromLocalFile(QStringLiteral("/tmp/Notes.md")));
        QVERIFY(page);
        QVERIFY(page->contains(QStringLiteral("Hello</h1>")));
        QVERIFY(page->contains(QStringLiteral("<title>Notes</title>")));
    }

    // The count is 0 with no hook. With a hook, the list is the hook's result and the count is its
    // length. An empty function brings the count back to 0.
    void browsersLoading()
    {
        Utility& u = Utility::shared();
        QCOMPARE(u.browsersLoadingCount(), 0);
        QObject a, b;
        u.setBrowsersLoadingHook([&] { return QList<QObject*>{ &a, &b }; });
        QCOMPARE(u.browsersLoading(), (QList<QObject*>{ &a, &b }));
        QCOMPARE(u.browsersLoadingCount(), 2);
        u.setBrowsersLoadingHook({});
        QCOMPARE(u.browsersLoadingCount(), 0);
    }

    // An existing file the owner can read is accessible; a missing path and an empty string are
    // not.
    void fileAccess()
    {
        const QString path = QDir(scriptsFolder()).filePath(QStringLiteral("readable"));
        writeScript(QStringLiteral("readable"), "x", 0600);
        QVERIFY(Utility::shared().isSandboxFileAccessible(path));
        QVERIFY(!Utility::shared().isSandboxFileAccessible(path + QStringLiteral("-missing")));
        QVERIFY(!Utility::shared().isSandboxFileAccessible(QString()));
    }

    // logPreferences hands the usage sink a map of preference names to texts. Stored values such
    // as ShowNames false are given as text, and unset keys get defaults. The theme index 1 is
    // reported by its name Beige, and a stored RetypeDelay of 5 is reported as 2.
    void preferenceReport()
    {
        auto& defaults = UserDefaults::standard();
        defaults.set(QStringLiteral("RetypeDelay"), 5);
        defaults.set(QStringLiteral("ShowNames"), false);
        defaults.set(QStringLiteral("AppTheme"), 1);
        QVariantMap seen;
        Utility::shared().setUsageEventSink([&](const QString&, const QVariantMap& attributes) { seen = attributes; });
        Utility::shared().logPreferences();
        // Clearing the sink stops later calls from reaching the lambda, which refers to a map
        // local to this function.
        Utility::shared().setUsageEventSink({});
        QCOMPARE(seen.value(QStringLiteral("RetypeDelay")).toString(), QStringLiteral("2"));
        QCOMPARE(seen.value(QStringLiteral("ShowNames")).toString(), QStringLiteral("false"));
        QCOMPARE(seen.value(QStringLiteral("ShowTitle")).toString(), QStringLiteral("true"));
        QCOMPARE(seen.value(QStringLiteral("ScrollingDock")).toString(), QStringLiteral("false"));
        QCOMPARE(seen.value(QStringLiteral("AppTheme")).toString(), QStringLiteral("Beige"));
    }
};

MAVU_TEST_MAIN(TestUtility)
#include "tst_utility.moc"
