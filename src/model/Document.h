#pragma once
// The document of one collection: its object graph in a ".mavulibrary" (SQLite) or
// ".mavuxmllibrary" (XML) file, its collection window, the edited indicator, the close
// confirmation, the window's behaviour while a version browser is open, and remembering the
// collection whose window was last key ("CollectionCurrent").
//
// A failed save keeps the edited indicator on; the first failure of a streak says so in a toast.
//
// Close confirmation: "Hide" hides every collection window and "Cancel" keeps the collection;
// both, like a close asked during an import, answer "no" to the one who asked, so closing all
// documents or quitting never waits for an answer that does not come.
#include "kit/CollectionDocumentSaving.h"
#include "model/WindowPlacement.h"
#include "platform/window/Geometry.h"
#include "platform/document/PersistentDocument.h"

#include <QPointer>
#include <optional>

class CenterTitleButton;
class StyledView;
namespace platform {
class Window;
struct Notification;
}

class Document : public platform::PersistentDocument, public CollectionDocumentSaving {
    Q_OBJECT
public:
    // The two collection types, by file extension.
    static inline const QString LibraryType = QStringLiteral("Mavu Collection");
    static inline const QString XmlLibraryType = QStringLiteral("Mavu XML Collection");
    static inline const QString LibraryExtension = QStringLiteral("mavulibrary");
    static inline const QString XmlLibraryExtension = QStringLiteral("mavuxmllibrary");

    explicit Document(QObject* parent = nullptr);
    ~Document() override;

    // --- fields read elsewhere
    platform::Window* defaultWindow() const;
    QObject* viewcontroller() const { return m_viewcontroller; }
    bool windowInitialized() const { return m_windowInitialized; }
    std::optional<platform::Rect> windowFrame() const { return m_placement.windowFrame; }
    void setWindowFrame(const std::optional<platform::Rect>& frame) { m_placement.windowFrame = frame; }
    bool importInProgress() const override { return m_importInProgress; }
    void setImportInProgress(bool on) { m_importInProgress = on; }
    DocumentDocked docked() const { return m_placement.docked; }
    void setDocked(DocumentDocked docked) { m_placement.docked = docked; }
    StyledView* editedIndicator();
    CenterTitleButton* centerTitleButton();

    // --- the platform's document operations
    QString defaultDraftName() const override { return QStringLiteral("Untitled Mavu Collection"); }
    bool autosavesInPlace() const override { return true; }
    platform::StoreType storeTypeForFileType(const QString& type) const override;
    void makeWindowControllers() override;
    void updateChangeCount(platform::ChangeType change) override;
    void canCloseDocument(std::function<void(bool)> reply) override;
    void close() override;
    // Refused while applications are imported: the import adds what it makes to the collection
    // shown, which a restored version would replace under it.
    bool restoreVersion(const platform::DocumentVersion& version, QString* error) override;
    Q_INVOKABLE bool validateMenuItem(platform::MenuItem* item);

    // --- saving as the shared utility object asks
    void updateChangeCountDone() override { updateChangeCount(platform::ChangeType::Done); }
    void autosaveWithImplicitCancellability(bool implicitlyCancellable, std::function<void(bool)> completion) override;

    // --- own operations
    void updateEditedIndicator();
    void configureWindow();
    // --- placement: centring, docking along the top or bottom edge, and back
    // The origin that centres a frame of `frame`'s size (none: the window's frame) on the
    // window's screen; (0, 0) without a window or screen.
    platform::Point snapPoint(const std::optional<platform::Rect>& frame = std::nullopt) const;
    bool isWindowCentered() const;
    Q_INVOKABLE void centerWindowOnScreen(QObject* sender);
    void makeDockeableWindow();
    Q_INVOKABLE void dockWindowOnTop(QObject* sender);
    Q_INVOKABLE void dockWindowOnBottom(QObject* sender);
    Q_INVOKABLE void restoreWindowPosition(QObject* sender);
    void windowBecomeOrResignKey(const platform::Notification& notification);
    void willBeginBrowsingVersions(const platform::Notification& notification);
    void didEndBrowsingVersions(const platform::Notification& notification);

    // The name the close confirmation uses: the display name's last path component without
    // extension, "Untitled" when that is empty.
    static QString collectionNameForDisplayName(const QString& displayName);


protected:
    // A toast over the collection window: the collection was not saved, and why.
    void presentSaveFailure(const QString& reason) override;
    // The edited indicator follows a second after each save.
    void didWrite(const QUrl& url, platform::SaveOperation operation) override;

private:
    void dockWindow(DocumentDocked edge);
    void setDockedAppearance(bool docked);
    void relayOutDockStrip();
    std::optional<platform::Rect> visibleFrame() const;

    QPointer<platform::Window> m_defaultWindow;
    QPointer<QObject> m_viewcontroller;
    bool m_windowInitialized = false;
    WindowPlacement m_placement; // docked position and the frame saved before docking
    bool m_importInProgress = false;
    QPointer<StyledView> m_editedIndicator;
    QPointer<CenterTitleButton> m_centerTitleButton;
};
