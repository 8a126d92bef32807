/*
 * Writes a collection file into a temporary folder and opens it through the application delegate's
 * document controller. If the save or the open fails, the constructor returns early and isOpen()
 * stays false. Otherwise the controller is taken from the document's window and that window is
 * made key and active. choose works through the shared main menu, and reopened reads the file back
 * from disk after any background save.
 */
#include "CollectionWindowFixture.h"

#include "TestSupport.h"
#include "collection/ViewController.h"
#include "model/CollectionModel.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "platform/core/Application.h"
#include "platform/menu/Menu.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "shell/AppDelegate.h"
#include "shell/MainMenu.h"

#include <QApplication>
#include <QTest>
#include <QUrl>

namespace testsupport {

CollectionWindowFixture::CollectionWindowFixture(const std::function<void(platform::ManagedObjectContext&)>& fill,
                                                 const QString& fileName,
                                                 const std::function<void(const QString& folder)>& beforeOpening)
    : m_path(m_dir.filePath(fileName))
{
    {
        // The braces end this context's life before the document opens the same file.
        platform::ManagedObjectContext context(CollectionModel::shared());
        fill(context);
        // A failed save leaves m_document null, so isOpen() is false and the destructor has
        // nothing to close.
        if (!context.saveAs(m_path, isXml() ? platform::StoreType::Xml : platform::StoreType::Sqlite))
            return;
    }
    if (beforeOpening)
        beforeOpening(m_dir.path());
    auto* application = platform::Application::shared();
    // The application's main menu is shared, so only the first fixture in a process builds it.
    if (application->mainMenu()->numberOfItems() == 0)
        shell::buildMainMenu(application->mainMenu());
    m_delegate = std::make_unique<AppDelegate>();
    m_delegate->documentController()->openDocumentWithContentsOfURL(QUrl::fromLocalFile(m_path), true,
        [this](platform::Document* opened, bool, const QString&) { m_document = qobject_cast<Document*>(opened); });
    // An opened document of another class, or one without a window, leaves the fixture not open.
    if (!m_document || !m_document->defaultWindow())
        return;
    m_vc = qobject_cast<ViewController*>(m_document->defaultWindow()->contentViewController());
    endEventLoopPass();
    if (MainWindow* key = window()) {
        key->makeKeyAndOrderFront();
        // The offscreen platform activates nothing by itself: focus (and so typing) needs it.
        key->activateWindow();
        QApplication::setActiveWindow(key);
    }
    endEventLoopPass();
}

CollectionWindowFixture::~CollectionWindowFixture()
{
    // The document closes while m_delegate, a member destroyed after this body runs, still exists.
    if (m_document)
        m_document->close();
    endEventLoopPass();
}

bool CollectionWindowFixture::isXml() const
{
    // The extension decides the store type: any name not ending in .mavuxmllibrary is saved and
    // opened as SQLite.
    return m_path.endsWith(QStringLiteral(".mavuxmllibrary"));
}

MainWindow* CollectionWindowFixture::window() const
{
    return m_document ? qobject_cast<MainWindow*>(m_document->defaultWindow()) : nullptr;
}

bool CollectionWindowFixture::choose(const QString& menu, const QString& title)
{
    platform::MenuItem* top = platform::Application::shared()->mainMenu()->itemWithTitle(menu);
    platform::Menu* submenu = top ? top->submenu() : nullptr;
    if (!submenu)
        return false;
    // Updating first lets the submenu validate its items, so isEnabled reflects the document's
    // current state.
    submenu->update();
    const int index = submenu->indexOfItemWithTitle(title);
    platform::MenuItem* item = index >= 0 ? submenu->itemAt(index) : nullptr;
    if (!item || !item->isEnabled())
        return false;
    return submenu->performActionForItemAt(index);
}

std::unique_ptr<platform::ManagedObjectContext> CollectionWindowFixture::reopened() const
{
    // Saves are written on a worker: the file is read once the one under way has landed.
    if (m_document && !QTest::qWaitFor([this] { return !m_document->isSavingInBackground(); }, 20000))
        return nullptr;
    auto context = std::make_unique<platform::ManagedObjectContext>(CollectionModel::shared());
    // Returns null both when the wait gives up after 20 seconds and when the store cannot be
    // opened.
    if (!context->open(m_path, isXml() ? platform::StoreType::Xml : platform::StoreType::Sqlite))
        return nullptr;
    return context;
}

} // namespace testsupport
