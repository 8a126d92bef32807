// A collection document's window carries the collection window controller, which shows the
// collection's categories and apps as soon as the window appears.
#include "collection/CategoryLabelTextField.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "model/App.h"
#include "kit/TemplateImageView.h"
#include "model/Category.h"
#include "model/CollectionModel.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/document/UndoManager.h"
#include "platform/window/Animator.h"
#include "platform/core/Application.h"
#include "platform/core/NotificationCenter.h"
#include "platform/dialog/Toasts.h"
#include <QAbstractButton>
#include "platform/core/UserDefaults.h"
#include <QLabel>
#include "shell/AppDelegate.h"
#include "shell/MainMenu.h"

#include "TestSupport.h"
#include "TestMain.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds one category, "Tools", with apps "One" and "Two", and saves it as an SQLite store named
// Work.mavulibrary inside dir. The returned path is valid only while dir exists, since
// QTemporaryDir removes its directory when destroyed.
QString makeCollection(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("Work.mavulibrary"));
    platform::ManagedObjectContext c(CollectionModel::shared());
    auto* category = c.insertNew<Category>();
    category->setName(QStringLiteral("Tools"));
    for (const char* title : {"One", "Two"}) {
        App* app = c.insertNew<App>();
        app->setTitle(QString::fromLatin1(title));
        app->setPath(QStringLiteral("/apps/") + QString::fromLatin1(title));
        category->apps().append(app);
    }
    c.saveAs(path, platform::StoreType::Sqlite);
    return path;
}

} // namespace

// Each test opens a real document through an AppDelegate's document controller and runs on its own
// VirtualClock.
class TestCollectionWindowDocument : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The category label follows the current category as the main menu's Categories menu is
    // rebuilt, as in the program.
    void initTestCase() { shell::buildMainMenu(platform::Application::shared()->mainMenu()); }

    void windowShowsTheCollection()
    {
        testsupport::VirtualClock clock;
        QTemporaryDir dir;
        AppDelegate delegate;
        Document* document = nullptr;
        // The completion handler only records the document. The test checks it right after the
        // call returns.
        delegate.documentController()->openDocumentWithContentsOfURL(
            QUrl::fromLocalFile(makeCollection(dir)), true,
            [&](platform::Document* d, bool, const QString&) { document = qobject_cast<Document*>(d); });
        QVERIFY(document);
        QVERIFY(document->defaultWindow());
        auto* vc = qobject_cast<ViewController*>(document->defaultWindow()->contentViewController());
        QVERIFY(vc);
        // After one event-loop pass the controller reports itself initialized, and the category
        // and grid are filled.
        testsupport::endEventLoopPass();
        QVERIFY(vc->initialized());
        QCOMPARE(vc->document(), document);
        QVERIFY(vc->currentCategory());
        QCOMPARE(vc->categoryLabel()->text(), QStringLiteral("Tools"));
        QCOMPARE(vc->appCollectionView()->numberOfItems(), 2);
        // The title label inside the window shows the window's title.
        QCOMPARE(vc->windowTitle()->text(), document->defaultWindow()->windowTitle());
        QVERIFY(!vc->windowTitle()->text().isEmpty());
        // A save remembers the category shown.
        QVERIFY(document->managedObjectContext()->save());
        // The key is removed after a first save, so only the save after the rename can write
        // "CategoryCurrent". That value must equal the URI of the current category's object ID.
        platform::UserDefaults::standard().remove(QStringLiteral("CategoryCurrent"));
        vc->currentCategory()->setName(QStringLiteral("Tools 2"));
        QVERIFY(document->managedObjectContext()->save());
        const QUrl remembered(platform::UserDefaults::standard().object(QStringLiteral("CategoryCurrent")).toString());
        QCOMPARE(remembered, document->managedObjectContext()->uriRepresentation(vc->currentCategory()->objectID()));
        document->close();
    }

    // Key changes of another MainWindow leave this controller as it was. Its own window resigning
    // hides the title and prefs button and dims the label and icon to 0.1; becoming key again
    // restores them and enables the delete alert.
    void keyStateOfItsOwnWindowOnly()
    {
        testsupport::VirtualClock clock;
        AppDelegate delegate;
        auto* document = qobject_cast<Document*>(delegate.documentController()->openUntitledDocumentAndDisplay(true, nullptr));
        QVERIFY(document);
        auto* window = qobject_cast<MainWindow*>(document->defaultWindow());
        QVERIFY(window);
        auto* vc = qobject_cast<ViewController*>(window->contentViewController());
        testsupport::endEventLoopPass();
        auto& center = platform::NotificationCenter::defaultCenter();
        // Turned off first, so only this window becoming key can turn it back on.
        vc->setDisplayDeleteAlertDialog(false);
        MainWindow other;
        center.post(platform::Application::WindowDidBecomeKeyNotification, &other);
        center.post(platform::Application::WindowDidResignKeyNotification, &other);
        QVERIFY(vc->isTitleVisible());
        QVERIFY(!vc->displayDeleteAlertDialog());

        center.post(platform::Application::WindowDidResignKeyNotification, window);
        clock.advance(1);
        QVERIFY(!vc->isTitleVisible());
        QVERIFY(vc->prefsButton()->isHidden());
        QCOMPARE(platform::alphaValue(vc->categoryLabel()), 0.1);
        QCOMPARE(platform::alphaValue(vc->categoryIcon()), 0.1);
        center.post(platform::Application::WindowDidBecomeKeyNotification, window);
        clock.advance(1);
        QVERIFY(vc->isTitleVisible());
        // Only "above 0.1" is checked, because the label brightens and then settles at another
        // level.
        QVERIFY(platform::alphaValue(vc->categoryLabel()) > 0.1); // lit, then at rest
        QVERIFY(!vc->prefsButton()->isHidden());
        QVERIFY(vc->displayDeleteAlertDialog());
        // Becoming key also points the shared Toasts at this window's content view.
        QCOMPARE(platform::Toasts::shared().contentView(), window->contentView());
        document->close();
    }

    // A category made through newCategory adds one to the fetched list. Undoing with the
    // document's undo manager and passing the event loop brings the count back to its value
    // before.
    void undoOfTheDocumentRefetchesCategories()
    {
        testsupport::VirtualClock clock;
        AppDelegate delegate;
        auto* document = qobject_cast<Document*>(delegate.documentController()->openUntitledDocumentAndDisplay(true, nullptr));
        auto* vc = qobject_cast<ViewController*>(document->defaultWindow()->contentViewController());
        testsupport::endEventLoopPass();
        const int before = vc->categories()->size();
        Category* made = vc->newCategory(QStringLiteral("Games"));
        QVERIFY(made);
        testsupport::endEventLoopPass();
        // Categories are fetched explicitly before the count is compared.
        vc->fetchCategories();
        QCOMPARE(vc->categories()->size(), before + 1);
        vc->undoManager()->undo();
        testsupport::endEventLoopPass();
        QCOMPARE(vc->categories()->size(), before);
        document->close();
    }

    // A new untitled collection shows a category named "My Collection" with no apps. Its initial
    // contents leave nothing to undo.
    void newCollectionShowsItsFirstCategory()
    {
        testsupport::VirtualClock clock;
        AppDelegate delegate;
        auto* document = qobject_cast<Document*>(delegate.documentController()->openUntitledDocumentAndDisplay(true, nullptr));
        QVERIFY(document);
        auto* vc = qobject_cast<ViewController*>(document->defaultWindow()->contentViewController());
        QVERIFY(vc);
        testsupport::endEventLoopPass();
        QCOMPARE(vc->categoryLabel()->text(), QStringLiteral("My Collection"));
        QCOMPARE(vc->appCollectionView()->numberOfItems(), 0);
        QVERIFY(!vc->undoManager()->canUndo());
        document->close();
    }
};

MAVU_TEST_MAIN(TestCollectionWindowDocument)
#include "tst_collectionwindowdocument.moc"
