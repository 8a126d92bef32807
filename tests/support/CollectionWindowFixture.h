#pragma once
// A collection file opened in its window as the program opens it: through the application
// delegate's document controller, with the main menu built and the window key, so a test can
// choose menu items, click and type as a person does, then read the file back from disk.
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class AppDelegate;
class Document;
class MainWindow;
class ViewController;
namespace platform {
class ManagedObjectContext;
}

namespace testsupport {

class CollectionWindowFixture {
public:
    // Writes `fileName` ("Collection.mavulibrary" or an XML collection's ".mavuxmllibrary")
    // filled by `fill` (on a fresh context), then opens it; `beforeOpening` gets the file's
    // folder first (to make it read-only, say).
    explicit CollectionWindowFixture(const std::function<void(platform::ManagedObjectContext&)>& fill,
                                     const QString& fileName = QStringLiteral("Collection.mavulibrary"),
                                     const std::function<void(const QString& folder)>& beforeOpening = {});
    ~CollectionWindowFixture();
    CollectionWindowFixture(const CollectionWindowFixture&) = delete;
    CollectionWindowFixture& operator=(const CollectionWindowFixture&) = delete;

    bool isOpen() const { return m_document && m_vc; }
    Document* document() const { return m_document; }
    ViewController* viewController() const { return m_vc; }
    MainWindow* window() const;
    QString path() const { return m_path; }

    // Chooses the item `title` of the main menu's submenu `menu` (after the menu validated its
    // items, as opening it does); false when there is no such item or it is disabled.
    bool choose(const QString& menu, const QString& title);
    // A context on the file as it is on disk once the save under way, if any, is written.
    std::unique_ptr<platform::ManagedObjectContext> reopened() const;

private:
    bool isXml() const;

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<AppDelegate> m_delegate;
    Document* m_document = nullptr;
    ViewController* m_vc = nullptr;
};

} // namespace testsupport
