// The information panel's values for an app of the collection (a desktop entry), a web app and a
// running application known only by its file; every refresh starts from nothing.
#include "CollectionWindowFixture.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "collection/CollectionPanels.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "inspectors/InfoPanelViewController.h"
#include "inspectors/TagsPanelWindowController.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/CollectionModel.h"
#include "model/Tag.h"
#include "platform/collectionview/CollectionViewItem.h"
#include "platform/core/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QStandardPaths>
#include <QtTest>

// A category "Work" holding the native app "Notes", launched `launches` times.
static void addNotesInWork(platform::ManagedObjectContext& c, int launches)
{
    // The path names a desktop entry under the system applications folder; the tests never write a
    // file there.
    auto* work = c.insertNew<Category>();
    work->setName(QStringLiteral("Work"));
    App* app = c.insertNew<App>();
    app->setTitle(QStringLiteral("Notes"));
    app->setPath(QStringLiteral("/usr/share/applications/org.example.Notes.desktop"));
    app->setLaunch(launches);
    work->apps().append(app);
}

// init gives each test a fresh context on the shared collection model, so apps, tags and
// categories from one test never reach the next.
class TestInfoPanel : public QObject {
    Q_OBJECT

    std::unique_ptr<platform::ManagedObjectContext> context;

    // Each name makes a new object, so the same tag or category name given twice yields two
    // objects; every new category gets the app appended.
    App* makeApp(const QString& title, const QString& path, const QStringList& tags, const QStringList& categories)
    {
        auto* app = context->insertNew<App>();
        app->setTitle(title);
        app->setPath(path);
        for (const QString& name : tags) {
            auto* tag = context->insertNew<Tag>();
            tag->setName(name);
            app->tags().add(tag);
        }
        for (const QString& name : categories) {
            auto* category = context->insertNew<Category>();
            category->setName(name);
            category->apps().append(app);
        }
        return app;
    }

    static QString writeFile(const QString& path, const QByteArray& data, bool executable)
    {
        // Parent folders are created first, so the desktop entry can go into an applications
        // folder that does not exist yet.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(data);
        file.close();
        if (executable)
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return path;
    }

private Q_SLOTS:
    void init() { context = std::make_unique<platform::ManagedObjectContext>(CollectionModel::shared()); }
    void cleanup() { context.reset(); }

    void aNativeAppFromItsDesktopEntry()
    {
        // The entry is written under the user's data location, in the applications folder, with a
        // Comment, an Exec line and two categories.
        const QString path = writeFile(
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                + QStringLiteral("/applications/org.example.Notes.desktop"),
            "[Desktop Entry]\nType=Application\nName=Notes\nComment=Take notes\nExec=notes %U\n"
            "Categories=Office;Utility;\n",
            false);
        // "work, home" is one tag whose name contains a comma; the panel must show it as a single
        // token.
        App* app = makeApp(QStringLiteral("My Notes"), path, {"work, home", "b"}, {"Work", "Tools"});
        InfoPanelViewController panel;
        // The view is loaded before any values are set; aWebApp shows that updateAppInfos also
        // works without this call.
        panel.view();
        panel.setFilePath(path);
        panel.setApp(app);
        panel.updateAppInfos();
        QCOMPARE(panel.appTitle(), QStringLiteral("My Notes"));
        // The window title is the app's title followed by " Informations".
        QCOMPARE(panel.windowTitle(), QStringLiteral("My Notes Informations"));
        QCOMPARE(panel.appKind(), QStringLiteral("Application"));
        // For a desktop entry, the identifier is the entry's file name.
        QCOMPARE(panel.appBundleIdentifier(), QStringLiteral("org.example.Notes.desktop"));
        QCOMPARE(panel.appComment(), QStringLiteral("Take notes"));
        QCOMPARE(panel.appCommand(), QStringLiteral("notes %U"));
        // "Office;Utility;" shows as "Office, Utility", joined by a comma, with the empty piece
        // after the last semicolon dropped.
        QCOMPARE(panel.appStoreCategory(), QStringLiteral("Office, Utility"));
        // Either spelling of the size is accepted: a count in bytes or a unit ending in B.
        QVERIFY(panel.appSize().endsWith(QStringLiteral("bytes")) || panel.appSize().contains(QStringLiteral("B")));
        QVERIFY(panel.appModified() != QStringLiteral("-"));
        // The version is an empty string, unlike the fields below, which show "-".
        QCOMPARE(panel.appVersion(), QString());
        // What Linux keeps no record of stays unclaimed.
        QCOMPARE(panel.appCopyrigth(), QStringLiteral("-"));
        QCOMPARE(panel.appUsageTimes(), QStringLiteral("-"));
        QCOMPARE(panel.appLastUsed(), QStringLiteral("-"));
        QCOMPARE(panel.appAdded(), QStringLiteral("-"));
        QVERIFY(panel.appDetailsEnabled());
        QCOMPARE(panel.tagsHeading(), QStringLiteral("Tags (2)"));
        QStringList tags = panel.tagNames();
        tags.sort();
        QCOMPARE(tags, (QStringList{"b", "work, home"})); // one token per tag
        QCOMPARE(panel.categoriesHeading(), QStringLiteral("Categories (2)"));
        // Each category is a bulleted line, and either order is accepted because the two
        // categories come in no fixed order.
        QVERIFY(panel.categoriesText() == QStringLiteral(" \u2022 Work\n \u2022 Tools")
                || panel.categoriesText() == QStringLiteral(" \u2022 Tools\n \u2022 Work"));
        QVERIFY(!panel.webBadgeShown());
    }

    void aWebApp()
    {
        // The empty title makes the window title fall back to the address, as checked below.
        App* app = makeApp(QString(), QStringLiteral("https://www.example.org/app"), {}, {});
        app->setLaunch(3);
        app->setDatecreated(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
        InfoPanelViewController panel;
        panel.setFilePath(app->path());
        panel.setApp(app);
        panel.updateAppInfos();
        QCOMPARE(panel.appKind(), QStringLiteral("Mavu Web App"));
        // The web app's count reads "3 Times" with a capital T, while the native app under
        // Properties shows lowercase "times".
        QCOMPARE(panel.appUsageTimes(), QStringLiteral("3 Times"));
        QCOMPARE(panel.appStoreCategory(), QStringLiteral("Web App"));
        // For a web app, the identifier is the host of the address.
        QCOMPARE(panel.appBundleIdentifier(), QStringLiteral("www.example.org"));
        QVERIFY(panel.appCreated().contains(QStringLiteral("2026")));
        // The added date is the same string as the created date set above, and the modified date
        // shows "-".
        QCOMPARE(panel.appAdded(), panel.appCreated());
        QCOMPARE(panel.appModified(), QStringLiteral("-"));
        QVERIFY(panel.webBadgeShown());
        QCOMPARE(panel.tagsHeading(), QStringLiteral("Tags (0)"));
        QCOMPARE(panel.categoriesHeading(), QStringLiteral("Categories (0)"));
        QCOMPARE(panel.categoriesText(), QString());
        QCOMPARE(panel.windowTitle(), QStringLiteral("app Informations")); // the address's last part
        // With no file and no app, the title falls back to the generic "App Informations".
        panel.setFilePath(std::nullopt);
        panel.setApp(nullptr);
        panel.updateAppInfos();
        QCOMPARE(panel.windowTitle(), QStringLiteral("App Informations"));
    }

    void launchesOfANativeAppUnderProperties_data()
    {
        QTest::addColumn<int>("launches");
        QTest::addColumn<QString>("shown");
        // No launches shows "-", one shows the singular "1 time", and seven shows "7 times".
        QTest::newRow("never") << 0 << "-";
        QTest::newRow("once") << 1 << "1 time";
        QTest::newRow("seven") << 7 << "7 times";
    }

    // The collection counts a native app's launches; the desktop keeps no count of its own.
    void launchesOfANativeAppUnderProperties()
    {
        QFETCH(int, launches);
        QFETCH(QString, shown);
        testsupport::VirtualClock clock;
        testsupport::CollectionWindowFixture collection(
            [launches](platform::ManagedObjectContext& c) { addNotesInWork(c, launches); });
        QVERIFY(collection.isOpen());
        AppCollectionView* grid = collection.viewController()->appCollectionView();
        // Notes is the only app, so item 0 is the one whose properties open.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->itemAtIndex(0)->geometry().center());
        QVERIFY(collection.choose(QStringLiteral("App"), QStringLiteral("Properties")));
        InfoPanelViewController* panel = collectionpanels::infoPanelViewController();
        QVERIFY(panel);
        auto* form = panel->view()->findChild<QFormLayout*>();
        QVERIFY(form);
        QLabel* launched = nullptr;
        // Each form row is searched for the "Launched:" caption, and the label in the field column
        // of that row is kept.
        for (int row = 0; row < form->rowCount(); ++row) {
            auto* caption = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
            if (caption && caption->text() == QStringLiteral("Launched:"))
                launched = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::FieldRole)->widget());
        }
        QVERIFY(launched);
        QCOMPARE(launched->text(), shown);
        // Deleting the shared panel's window controller keeps the next test from finding this
        // panel already open.
        delete collectionpanels::infoPanelWindowController().data();
    }

    // The first time, the panel opens inside the right edge of its collection window, below its
    // top, and beside the tags panel opened there before.
    void opensInItsCollectionWindowBesideTheTagsPanel()
    {
        testsupport::VirtualClock clock;
        // Clearing the saved frame makes this opening count as the first, so the panel is placed
        // fresh rather than at a remembered spot.
        platform::UserDefaults::standard().remove(QStringLiteral("WindowFrame InfoPanelWindow")); // none kept yet
        testsupport::CollectionWindowFixture collection(
            [](platform::ManagedObjectContext& c) { addNotesInWork(c, 0); });
        QVERIFY(collection.isOpen());
        QWidget* window = collection.window();
        // The window is put at 300,200 with size 1000 by 700, so the panel's top must be 200 + 48
        // = 248.
        window->setGeometry(300, 200, 1000, 700);
        AppCollectionView* grid = collection.viewController()->appCollectionView();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->itemAtIndex(0)->geometry().center());
        // The tags panel first (it takes the keyboard), then back in the collection window, the
        // app's properties.
        QVERIFY(collection.choose(QStringLiteral("App"), QStringLiteral("Tags")));
        collection.window()->makeKeyAndOrderFront(); // as a click into it makes it key
        QVERIFY(collection.choose(QStringLiteral("App"), QStringLiteral("Properties")));
        InfoPanelViewController* panel = collectionpanels::infoPanelViewController();
        QVERIFY(panel && panel->viewWindow() && panel->viewWindow()->isVisible());
        const QRect placed = panel->viewWindow()->frameGeometry();
        QVERIFY(placed.right() < window->geometry().right());
        QCOMPARE(placed.top(), window->geometry().top() + 48);
        // Beside the tags panel, not over it.
        QWidget* tags = collectionpanels::tagsPanelWindowController()->window();
        QVERIFY(tags && tags->isVisible());
        QVERIFY(!placed.intersects(tags->frameGeometry()));
        // Both shared panels are deleted so later tests open new ones.
        delete collectionpanels::tagsPanelWindowController().data();
        delete collectionpanels::infoPanelWindowController().data();
    }

    void followsTheCollectionWindowItServes()
    {
        testsupport::VirtualClock clock;
        // Two windows are built from the same data, each with Notes at index 0.
        testsupport::CollectionWindowFixture first([](platform::ManagedObjectContext& c) { addNotesInWork(c, 0); });
        testsupport::CollectionWindowFixture second([](platform::ManagedObjectContext& c) { addNotesInWork(c, 0); });
        QVERIFY(first.isOpen() && second.isOpen());
        // Properties of an app in one window, then of an app in the other: the open panel shows
        // the second and stays above that window.
        for (testsupport::CollectionWindowFixture* collection : {&first, &second}) {
            // Each window becomes key before its selection, so the Properties command goes to that
            // window.
            collection->window()->makeKeyAndOrderFront();
            AppCollectionView* grid = collection->viewController()->appCollectionView();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->itemAtIndex(0)->geometry().center());
            QVERIFY(collection->choose(QStringLiteral("App"), QStringLiteral("Properties")));
        }
        InfoPanelViewController* panel = collectionpanels::infoPanelViewController();
        QVERIFY(panel && panel->viewWindow() && panel->viewWindow()->isVisible());
        QVERIFY(panel->viewWindow()->windowHandle());
        // The one shared panel is now transient for the second window, the last to ask for
        // properties.
        QCOMPARE(panel->viewWindow()->windowHandle()->transientParent(), second.window()->windowHandle());
        delete collectionpanels::infoPanelWindowController().data();
    }

    void aRunningApplicationAfterAnApp()
    {
        // A small executable script in the temporary folder stands for a running program that is
        // known only by its file.
        const QString program = writeFile(QDir::tempPath() + QStringLiteral("/mavu-info-tool"), "#!/bin/true\n", true);
        App* app = makeApp(QStringLiteral("Mail"), QStringLiteral("https://mail.example.org"), {"a"}, {"Work"});
        InfoPanelViewController panel;
        panel.setFilePath(app->path());
        panel.setApp(app);
        panel.updateAppInfos();
        // The panel is first filled from the web app, then given only the program's path with no
        // app, so any value left over would show.
        panel.setFilePath(program);
        panel.setApp(nullptr);
        panel.updateAppInfos();
        // With no app, the title is the file's name.
        QCOMPARE(panel.appTitle(), QStringLiteral("mavu-info-tool"));
        QCOMPARE(panel.appKind(), QStringLiteral("Unix Executable"));
        QCOMPARE(panel.appBundleIdentifier(), QStringLiteral("-"));
        QCOMPARE(panel.appUsageTimes(), QStringLiteral("-"));
        QCOMPARE(panel.appStoreCategory(), QStringLiteral("-"));
        QVERIFY(!panel.appDetailsEnabled());
        QVERIFY(!panel.webBadgeShown());
        // Nothing of the web app shown before stays.
        QCOMPARE(panel.tagsHeading(), QStringLiteral("Tags"));
        QVERIFY(panel.tagNames().isEmpty());
        QCOMPARE(panel.categoriesText(), QString());
        // Even with no app, the panel still shows an icon.
        QVERIFY(!panel.appIcon().isNull());
        QFile::remove(program);
    }
};

MAVU_TEST_MAIN(TestInfoPanel)
#include "tst_infopanel.moc"
