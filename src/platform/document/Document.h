#pragma once
// A document: the contents of one file (or of a new, untitled file) with its windows, its undo
// manager and its change count.
//
// Change counting follows the undo manager: a closed non-empty undo group, an undo and a redo
// each count as a change (`updateChangeCount(ChangeType::Done)` and friends). A document with
// changes autosaves in place: `autosaveDelay` seconds after the last change (on the program's
// clock), when the application is deactivated, when one of its windows closes and at quit
// (the document controller calls `autosaveNow` for the last two). Subclasses write through
// `writeToURL`; one that can also write on another thread (`writeInBackground`) does so for
// the autosaves after a change and at deactivation, so the window never waits for the disk.
// Changes made while such a save runs stay unsaved and go into the next one; every other save
// waits for it first.
//
// Untitled documents have no file; they autosave under `autosaveFolder()` (a folder of the
// program's state folder) so nothing is lost when the program stops. When an untitled document
// that holds changes is closed, `canCloseDocument` asks whether to save it to a file, delete it
// or cancel. The save panel is `savePanelHook` (a QFileDialog unless a test sets a hook).
//
// Closing a window of the document (its close button, File > Close, the window manager) asks
// the document first (`canCloseDocument`, through the window's or its controller's close
// handler); when it answers yes the document closes, which closes its windows.
//
// A save that fails leaves the changes marked unsaved and keeps them for the next save; the
// first failure of a streak is told to the person (`presentSaveFailure`: a toast saying why),
// later ones are not until a save succeeds again. While saving fails, an autosave is tried
// again after `retryDelay` seconds (5, then 30, then every 60), edits or not.
//
// Ending the program (`reviewChangesBeforeTermination`, asked by the document controller):
// changes that still cannot be saved are named in a critical alert with the reason ("Save As…",
// "Quit Anyway" for a quit, "Cancel"); with nobody to ask they are kept in the autosave folder as
// "<name> (not saved).<extension>", which the next start opens again.
//
// Versions: subclasses that can keep snapshots of their file answer `versions()` and
// `restoreVersion`, and keep one when `keepVersionIfChanged` says so (at close, quit and explicit
// saves); File > "Browse All Versions…" (`browseDocumentVersions:`) opens a window
// listing them. Opening it posts WillEnterVersionBrowserNotification and closing it
// DidExitVersionBrowserNotification, with the document's first window as object.
#include "platform/core/Termination.h"
#include "platform/document/VersionPolicy.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QWidget;

namespace platform {

class MenuItem;
class UndoManager;
class Window;

enum class ChangeType { Done, Undone, Redone, Cleared };

enum class SaveOperation { Save, SaveAs, Autosave };

struct DocumentVersion {
    QString path;  // the snapshot file
    qint64 msecsSinceEpoch = 0;
};

class Document : public QObject {
    Q_OBJECT
public:
    static inline const QString WillEnterVersionBrowserNotification = QStringLiteral("WindowWillEnterVersionBrowser");
    static inline const QString DidExitVersionBrowserNotification = QStringLiteral("WindowDidExitVersionBrowser");

    explicit Document(QObject* parent = nullptr);
    ~Document() override;

    // --- identity
    QUrl fileURL() const { return m_fileURL; }
    void setFileURL(const QUrl& url);
    QString fileType() const { return m_fileType; }
    void setFileType(const QString& type) { m_fileType = type; }
    // The file's name with its extension, or the draft name (numbered by the controller) of an
    // untitled document.
    Q_INVOKABLE virtual QString displayName() const;
    void setDraftName(const QString& name) { m_draftName = name; }
    virtual QString defaultDraftName() const { return QStringLiteral("Untitled"); }
    bool isUntitled() const { return m_fileURL.isEmpty(); }

    // --- reading and writing (one file, whole or by changes, as the subclass does)
    virtual bool readFromURL(const QUrl& url, const QString& type, QString* error);
    virtual bool writeToURL(const QUrl& url, const QString& type, SaveOperation operation, QString* error);
    // An empty document of a new untitled file.
    virtual bool initUntitled(QString* error);

    // --- changes and autosave
    UndoManager* undoManager() const;
    // Not owned. The document counts the manager's closed groups, undos and redos as changes.
    void setUndoManager(UndoManager* manager);
    virtual void updateChangeCount(ChangeType change);
    // A change made outside undo (book-keeping such as launch counts or a browser's remembered
    // frame): written by the next autosave, never counted as an edit.
    void noteChangeWithoutUndo();
    bool isDocumentEdited() const { return m_changeCount != 0; }
    bool hasUnautosavedChanges() const { return m_unautosaved; }
    virtual bool autosavesInPlace() const { return true; }
    static double autosaveDelay() { return 5.0; }
    // Saves now when there are unsaved changes (untitled documents into their autosave file).
    // `completion` gets whether everything is on disk.
    virtual void autosaveWithImplicitCancellability(bool implicitlyCancellable, std::function<void(bool)> completion);
    // Saves now when there are unsaved changes, on this thread (after the background save under
    // way, if any); true when everything is on disk.
    bool autosaveNow();
    // The same, written on another thread where the document can; `completion` (maybe later,
    // on the main thread) gets whether the save succeeded.
    void autosaveInBackground(std::function<void(bool)> completion = {});
    bool isSavingInBackground() const { return m_savingInBackground; }
    // How long after the `failures`-th failed save in a row an autosave is tried again.
    static double retryDelay(int failures);
    // Where an untitled document autosaves; empty for a document with a file.
    QString autosavedContentsPath() const { return m_autosavedContentsPath; }
    void setAutosavedContentsPath(const QString& path) { m_autosavedContentsPath = path; }
    static QString autosaveFolder();
    // The last save failed (and no save has succeeded since); why, in words for the person.
    bool isSaveFailing() const { return m_saveFailing; }
    QString lastSaveError() const { return m_lastSaveError; }
    // Saves to a new file and continues with it (SaveAs); the autosave file of an untitled
    // document is removed afterwards.
    bool saveToURL(const QUrl& url, const QString& type, QString* error);

    // --- windows (held weakly)
    virtual void makeWindowControllers() {}
    void addWindow(Window* window);
    QList<Window*> windows() const;
    Window* firstWindow() const;
    void showWindows();

    // --- ending the program
    // Saves what is left; changes that stay unsaved are put to the person (or, for a signal,
    // kept in the autosave folder). `reply` gets whether the program may end.
    void reviewChangesBeforeTermination(TerminationReason reason, std::function<void(bool)> reply);
    // Writes the whole document to "<name> (not saved).<extension>" in the autosave folder and
    // continues as an untitled document kept there.
    bool keepChangesInAutosaveFolder();
    // True for the name of a file `keepChangesInAutosaveFolder` writes.
    static bool isKeptChangesFileName(const QString& fileName);

    // --- closing
    // Asks whether the document may close; `reply` gets the answer (maybe later). The default:
    // a document with a file saves its changes and answers yes; an untitled document with
    // changes asks to save, delete or cancel.
    virtual void canCloseDocument(std::function<void(bool)> reply);
    // Saves what is left, closes the windows and leaves the document controller; the object is
    // deleted later.
    Q_INVOKABLE virtual void close();
    bool isClosed() const { return m_closed; }

    // The save panel: answers the chosen file path, or none when cancelled.
    using SavePanelHook = std::function<std::optional<QString>(Document*)>;
    static void setSavePanelHook(SavePanelHook hook);

    // --- versions
    virtual QList<DocumentVersion> versions() const { return {}; }
    virtual bool restoreVersion(const DocumentVersion& version, QString* error);
    virtual void keepVersionIfChanged(VersionPolicy::Occasion) {}
    bool isBrowsingVersions() const { return m_versionBrowser != nullptr; }
    QWidget* versionBrowser() const;
    // Ends version browsing (as the browser's Done button does).
    void closeVersionBrowser();

    // --- actions
    Q_INVOKABLE void saveDocument(QObject* sender);
    Q_INVOKABLE void browseDocumentVersions(QObject* sender);
    Q_INVOKABLE bool validateMenuItem(platform::MenuItem* item);

Q_SIGNALS:
    void changeCountChanged();
    void saveFailed(const QString& reason);
    void didSave();
    void fileURLChanged();
    void willClose();

protected:
    // Tells the person, once per failure streak, that the document could not be saved and why.
    virtual void presentSaveFailure(const QString& reason);
    // What the failure message adds: that saving is tried again, and when.
    static QString retryNote();
    void scheduleAutosave();
    bool writeSafely(const QUrl& url, const QString& type, SaveOperation operation, QString* error);
    // A subclass that can write on another thread starts writing `url` here and answers true;
    // `done` then runs on the main thread with the outcome (and the reason of a failure, in
    // words for the person). The default cannot, so saves are written on the spot.
    virtual bool writeInBackground(const QUrl& url, const QString& type, SaveOperation operation,
                                   std::function<void(bool ok, const QString& error)> done);
    // Waits for the background write under way and records its outcome before returning.
    virtual void finishBackgroundWrite() {}
    // After each successful write, on the main thread.
    virtual void didWrite(const QUrl& url, SaveOperation operation);

private:
    void noteSaveFailure(const QString& reason);
    void noteWriteResult(bool ok, QString why, quint64 generation, int counted, const QUrl& url,
                         SaveOperation operation);
    bool autosaveTarget(QUrl* target);
    void noteChange();
    QString fileExtension() const;
    void askToKeepUntitled(std::function<void(bool)> reply);
    bool saveWithPanel();

    QUrl m_fileURL;
    QString m_fileType;
    QString m_draftName;
    QString m_autosavedContentsPath;
    QPointer<UndoManager> m_undoManager;
    QList<QPointer<Window>> m_windows;
    int m_changeCount = 0;
    bool m_unautosaved = false;
    bool m_everChanged = false;
    bool m_closed = false;
    bool m_closeRequestPending = false;
    bool m_saveFailing = false;
    int m_failedSaves = 0; // in a row
    QString m_lastSaveError;
    uint64_t m_autosaveTimer = 0;
    bool m_savingInBackground = false;
    quint64 m_changeGeneration = 0; // grows with every change
    QList<std::function<void(bool)>> m_waitingForBackgroundSave;
    QPointer<QObject> m_versionBrowser; // the version browser window
};

} // namespace platform
