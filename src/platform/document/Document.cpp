/*
 * Keeps one document's file, its unsaved-change state and its windows in step. Edits reach
 * `updateChangeCount` or `noteChangeWithoutUndo`, which bump a change generation and restart a
 * single autosave timer. The timer leads to `autosaveInBackground` or `autosaveNow`, and both
 * funnel into `writeSafely` or a subclass's `writeInBackground`. Each outcome passes through
 * `noteWriteResult`: success clears the counts only if no change arrived meanwhile, and failure
 * starts a retry streak. Closing, quitting and version browsing first save what is left, then ask
 * the person through modal alerts only when saving cannot settle it.
 */
#include "platform/document/Document.h"

#include "platform/dialog/Alert.h"
#include "platform/dialog/Toasts.h"
#include "platform/core/Dispatch.h"
#include "platform/document/DocumentController.h"
#include "platform/core/FileNames.h"
#include "platform/core/Folders.h"
#include "platform/menu/Menu.h"
#include "platform/core/NotificationCenter.h"
#include "platform/document/UndoManager.h"
#include "platform/document/VersionBrowser.h"
#include "platform/window/Appearance.h"
#include "platform/window/Window.h"
#include "platform/window/WindowController.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <utility>

namespace platform {

namespace {
// Function-local static, so one hook serves every document; while it is empty `saveWithPanel`
// falls back to a QFileDialog.
Document::SavePanelHook& savePanelHook()
{
    static Document::SavePanelHook hook;
    return hook;
}
} // namespace

Document::Document(QObject* parent)
    : QObject(parent)
{
}

Document::~Document()
{
    // A pending autosave callback captures `this`, so it must be cancelled before the object goes
    // away.
    if (m_autosaveTimer)
        Dispatch::cancel(m_autosaveTimer);
    delete m_versionBrowser;
    NotificationCenter::defaultCenter().removeObservers(this);
    // The document owns its windows.
    for (Window* w : windows())
        delete w;
}

void Document::setFileURL(const QUrl& url)
{
    // Emits `fileURLChanged` only on a real change, so setting the same URL again is silent.
    if (m_fileURL == url)
        return;
    m_fileURL = url;
    Q_EMIT fileURLChanged();
}

QString Document::displayName() const
{
    // A file-backed document shows its file's name; an untitled one shows its draft name, or
    // `defaultDraftName()` when no draft name was given.
    if (!m_fileURL.isEmpty())
        return displayFileName(QFileInfo(filePathOfURL(m_fileURL)).fileName());
    return m_draftName.isEmpty() ? defaultDraftName() : m_draftName;
}

// The base class reads and writes nothing; a subclass must override both to hold real contents.
bool Document::readFromURL(const QUrl&, const QString&, QString* error)
{
    if (error)
        *error = QStringLiteral("This kind of document cannot be read.");
    return false;
}

bool Document::writeToURL(const QUrl&, const QString&, SaveOperation, QString* error)
{
    if (error)
        *error = QStringLiteral("This kind of document cannot be written.");
    return false;
}

bool Document::initUntitled(QString*)
{
    return true;
}

// --- changes and autosave

UndoManager* Document::undoManager() const
{
    return m_undoManager;
}

void Document::setUndoManager(UndoManager* manager)
{
    // Drops every connection from the previous manager to this document first, so its groups are
    // no longer counted; passing null only stops the counting.
    if (m_undoManager)
        disconnect(m_undoManager, nullptr, this, nullptr);
    m_undoManager = manager;
    if (!manager)
        return;
    connect(manager, &UndoManager::didCloseUndoGroup, this, [this] { updateChangeCount(ChangeType::Done); });
    connect(manager, &UndoManager::didUndoChange, this, [this] { updateChangeCount(ChangeType::Undone); });
    connect(manager, &UndoManager::didRedoChange, this, [this] { updateChangeCount(ChangeType::Redone); });
}

// Example: two closed groups and one undo leave the count at 1, so the document still reads as
// edited.
void Document::updateChangeCount(ChangeType change)
{
    switch (change) {
    case ChangeType::Done:
    case ChangeType::Redone:
        ++m_changeCount;
        break;
    case ChangeType::Undone:
        --m_changeCount;
        break;
    // Clearing resets the count and the autosave flag without bumping the generation or scheduling
    // an autosave.
    case ChangeType::Cleared:
        m_changeCount = 0;
        m_unautosaved = false;
        Q_EMIT changeCountChanged();
        return;
    }
    // An undo back to the saved state still differs from what the last autosave wrote.
    m_everChanged = true;
    noteChange();
    Q_EMIT changeCountChanged();
}

void Document::noteChangeWithoutUndo()
{
    noteChange();
}

// The generation counter lets a save that finishes later tell whether changes arrived while it
// ran.
void Document::noteChange()
{
    m_unautosaved = true;
    ++m_changeGeneration;
    scheduleAutosave();
}

// Each call cancels the pending timer and starts a new one, so the autosave runs `autosaveDelay()`
// seconds after the last of a burst of changes.
void Document::scheduleAutosave()
{
    if (!autosavesInPlace() || m_closed)
        return;
    if (m_autosaveTimer)
        Dispatch::cancel(m_autosaveTimer);
    m_autosaveTimer = Dispatch::mainAfter(autosaveDelay(), this, [this] {
        // Zeroed before the save so that `autosaveInBackground` does not try to cancel a timer
        // that has already fired.
        m_autosaveTimer = 0;
        autosaveInBackground();
    });
}

double Document::retryDelay(int failures)
{
    // Counts of 0 or 1 give 5 seconds, 2 gives 30, and every later failure gives 60.
    return failures <= 1 ? 5.0 : failures == 2 ? 30.0 : 60.0;
}

QString Document::retryNote()
{
    return QStringLiteral("Saving is tried again in 5 seconds, then after 30 seconds and every minute while it fails.");
}

QString Document::autosaveFolder()
{
    // Answers empty when there is no state folder or when the Autosaves folder cannot be created.
    const auto state = Folders::stateFolder();
    if (!state)
        return QString();
    const QString folder = *state + QStringLiteral("/Autosaves");
    return Folders::ensureFolder(folder) ? folder : QString();
}

bool Document::autosaveTarget(QUrl* target)
{
    *target = m_fileURL;
    // A document with a file autosaves in place over that file.
    if (!target->isEmpty())
        return true;
    // The untitled path is made once and then reused, so later autosaves overwrite the same file;
    // for extension "txt" it is "<uuid>.txt", and it has no dot when the type has no extension.
    if (m_autosavedContentsPath.isEmpty()) {
        const QString folder = autosaveFolder();
        if (folder.isEmpty()) {
            noteSaveFailure(QStringLiteral("The folder for unsaved documents cannot be made."));
            return false;
        }
        const QString extension = fileExtension();
        m_autosavedContentsPath = folder + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces)
            + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
    }
    *target = QUrl::fromLocalFile(m_autosavedContentsPath);
    return true;
}

bool Document::autosaveNow()
{
    // Runs the save now rather than later, and waits for any background write so two writes never
    // overlap.
    if (m_autosaveTimer) {
        Dispatch::cancel(m_autosaveTimer);
        m_autosaveTimer = 0;
    }
    if (m_savingInBackground)
        finishBackgroundWrite();
    // Nothing is written when every change is already on disk; that counts as success.
    if (!m_unautosaved)
        return true;
    QUrl target;
    if (!autosaveTarget(&target))
        return false;
    QString error;
    return writeSafely(target, m_fileType, SaveOperation::Autosave, &error);
}

void Document::autosaveInBackground(std::function<void(bool)> completion)
{
    if (m_autosaveTimer) {
        Dispatch::cancel(m_autosaveTimer);
        m_autosaveTimer = 0;
    }
    // A call made during a background save queues its completion and returns; the queued callers
    // are answered by a follow-up save started when the current one ends.
    if (m_savingInBackground) {
        // Once this one is done, the changes made since go into another.
        m_waitingForBackgroundSave.append(std::move(completion));
        return;
    }
    QUrl target;
    if (!m_unautosaved || !autosaveTarget(&target)) {
        // Reports true when there was nothing to save, and false when there was but no target
        // could be found.
        if (completion)
            completion(!m_unautosaved);
        return;
    }
    // Snapshot of the generation and count at the start, so `noteWriteResult` can tell which
    // changes this write covered.
    const quint64 generation = m_changeGeneration;
    const int counted = m_changeCount;
    m_savingInBackground = true;
    QPointer<Document> self(this);
    auto done = [self, generation, counted, target, completion](bool ok, const QString& why) {
        // The document may have been destroyed while writing; then the result is dropped.
        if (!self)
            return;
        self->m_savingInBackground = false;
        self->noteWriteResult(ok, why, generation, counted, target, SaveOperation::Autosave);
        if (completion)
            completion(ok);
        // Takes the queue before saving again, so completions queued during the follow-up form a
        // new batch.
        const auto waiting = std::exchange(self->m_waitingForBackgroundSave, {});
        if (!waiting.isEmpty())
            self->autosaveInBackground([waiting](bool again) {
                for (const auto& c : waiting)
                    if (c)
                        c(again);
            });
    };
    // On success the `done` callback handles everything; a false answer means the subclass cannot
    // write in the background, so the write happens here on this thread.
    if (writeInBackground(target, m_fileType, SaveOperation::Autosave, done))
        return;
    m_savingInBackground = false;
    QString error;
    const bool ok = writeSafely(target, m_fileType, SaveOperation::Autosave, &error);
    if (completion)
        completion(ok);
}

bool Document::writeInBackground(const QUrl&, const QString&, SaveOperation, std::function<void(bool, const QString&)>)
{
    return false;
}

void Document::didWrite(const QUrl&, SaveOperation) {}

QString Document::fileExtension() const
{
    // The first extension listed for the document's type, or empty when no controller or type is
    // known.
    if (auto* controller = DocumentController::shared())
        if (const DocumentType* type = controller->documentType(m_fileType))
            return type->extensions.value(0);
    return QString();
}

bool Document::writeSafely(const QUrl& url, const QString& type, SaveOperation operation, QString* error)
{
    // Waits out a background write first, so writes to the same file happen one after another.
    if (m_savingInBackground)
        finishBackgroundWrite();
    QString why;
    const bool ok = writeToURL(url, type, operation, &why);
    // Uses the current generation, so a successful synchronous write clears every change made so
    // far.
    noteWriteResult(ok, why, m_changeGeneration, m_changeCount, url, operation);
    if (!ok && error)
        *error = m_lastSaveError;
    return ok;
}

void Document::noteWriteResult(bool ok, QString why, quint64 generation, int counted, const QUrl& url,
                               SaveOperation operation)
{
    if (!ok) {
        if (why.isEmpty())
            why = QStringLiteral("The document could not be saved.");
        qWarning("Saving %s failed: %s", qPrintable(displayName()), qPrintable(why));
        noteSaveFailure(why);
        return;
    }
    m_saveFailing = false;
    m_failedSaves = 0;
    m_lastSaveError.clear();
    // Unchanged generation: everything the write started with is now on disk.
    if (generation == m_changeGeneration) {
        m_changeCount = 0;
        m_unautosaved = false;
    } else {
        // Changed while the save ran: those changes are still to be saved (their autosave is on
        // its way).
        m_changeCount = std::max(1, m_changeCount - counted);
    }
    Q_EMIT changeCountChanged();
    Q_EMIT didSave();
    didWrite(url, operation);
}

void Document::noteSaveFailure(const QString& reason)
{
    m_lastSaveError = reason;
    // Only the first failure of a streak is shown to the person; success in `noteWriteResult`
    // resets the streak.
    const bool first = !m_saveFailing;
    m_saveFailing = true;
    ++m_failedSaves;
    // Nothing else may come to save the changes (no edit, no focus change): try again.
    if (autosavesInPlace() && !m_closed) {
        // The retry replaces any pending autosave timer; with the streak counter at 3 it fires
        // after 60 seconds.
        if (m_autosaveTimer)
            Dispatch::cancel(m_autosaveTimer);
        m_autosaveTimer = Dispatch::mainAfter(retryDelay(m_failedSaves), this, [this] {
            m_autosaveTimer = 0;
            autosaveInBackground();
        });
    }
    Q_EMIT saveFailed(reason);
    if (first)
        presentSaveFailure(reason);
}

void Document::presentSaveFailure(const QString& reason)
{
    Toasts::shared().send(reason + QLatin1Char(' ') + retryNote(), QStringLiteral("Changes not saved"),
                          ToastIcon(ToastIcon::Failure));
}

void Document::autosaveWithImplicitCancellability(bool, std::function<void(bool)> completion)
{
    autosaveInBackground(std::move(completion));
}

bool Document::saveToURL(const QUrl& url, const QString& type, QString* error)
{
    const QString oldAutosave = m_autosavedContentsPath;
    // Marked unsaved before writing, so a failed Save As leaves the document holding unsaved
    // changes; success clears the flag in `noteWriteResult`.
    m_unautosaved = true;
    if (!writeSafely(url, type, SaveOperation::SaveAs, error))
        return false;
    // The type and URL change only after the new file is written, so a failure keeps the document
    // tied to its old file.
    m_fileType = type;
    setFileURL(url);
    if (!oldAutosave.isEmpty()) {
        QFile::remove(oldAutosave);
        m_autosavedContentsPath.clear();
    }
    if (auto* controller = DocumentController::shared())
        controller->noteNewRecentDocument(this);
    return true;
}

// --- windows

void Document::addWindow(Window* window)
{
    // Null or already-registered windows are ignored, so each window gets one close handler.
    if (!window || windows().contains(window))
        return;
    m_windows.append(window);
    window->setDocument(this);
    // A close the user asks for goes through the document's confirmation.
    QPointer<Document> self(this);
    // The handler always refuses the window's own close while the document is open. It starts the
    // document's confirmation, which, once the answer is yes, closes the windows through
    // `close()`.
    auto shouldClose = [self]() {
        if (!self || self->m_closed)
            return true;
        // The pending flag stops repeated close requests from stacking up several confirmations
        // while one is still open.
        if (!self->m_closeRequestPending) {
            self->m_closeRequestPending = true;
            self->canCloseDocument([self](bool ok) {
                if (!self)
                    return;
                self->m_closeRequestPending = false;
                if (ok)
                    self->close(); // closes the windows in its turn
            });
        }
        return false;
    };
    if (auto* controller = qobject_cast<WindowController*>(window->windowController()))
        controller->setWindowShouldCloseHandler(shouldClose);
    else
        window->setShouldCloseHandler(shouldClose);
}

QList<Window*> Document::windows() const
{
    QList<Window*> out;
    for (const auto& w : m_windows)
        if (w)
            out.append(w);
    return out;
}

Window* Document::firstWindow() const
{
    const auto list = windows();
    return list.isEmpty() ? nullptr : list.first();
}

void Document::showWindows()
{
    for (Window* w : windows())
        w->makeKeyAndOrderFront();
}

// --- closing

void Document::setSavePanelHook(SavePanelHook hook)
{
    savePanelHook() = std::move(hook);
}

void Document::canCloseDocument(std::function<void(bool)> reply)
{
    // An untitled document that was changed at some point is asked about even if its changes were
    // autosaved.
    if (isUntitled() && m_everChanged) {
        askToKeepUntitled(std::move(reply));
        return;
    }
    if (autosaveNow()) {
        reply(true);
        return;
    }
    Alert alert;
    alert.setAlertStyle(AlertStyle::Critical);
    alert.setMessageText(QStringLiteral("The changes to \"%1\" could not be saved.").arg(displayName()));
    alert.setInformativeText(QStringLiteral("If you close it now, the changes since the last save are lost."));
    alert.addButton(QStringLiteral("Cancel"));
    alert.addButton(QStringLiteral("Close Anyway"));
    // Only "Close Anyway", the second button, allows the close; Cancel keeps the document open.
    reply(alert.runModal() == Alert::SecondButtonReturn);
}

void Document::askToKeepUntitled(std::function<void(bool)> reply)
{
    Alert alert;
    alert.setAlertStyle(AlertStyle::Warning);
    alert.setMessageText(QStringLiteral("Do you want to keep \"%1\"?").arg(displayName()));
    alert.setInformativeText(QStringLiteral("It has not been saved to a file yet. If you delete it, its contents are lost."));
    alert.addButton(QStringLiteral("Save…"));
    alert.addButton(QStringLiteral("Delete"));
    alert.addButton(QStringLiteral("Cancel"));
    const int answer = alert.runModal();
    // "Save…" answers yes only when the panel chose a file and the save succeeded.
    if (answer == Alert::FirstButtonReturn) {
        reply(saveWithPanel());
        return;
    }
    if (answer == Alert::SecondButtonReturn) {
        // Delete removes the autosave file and clears the flags. Then `close()` sees an untitled
        // document that was never changed and writes no new autosave.
        if (!m_autosavedContentsPath.isEmpty())
            QFile::remove(m_autosavedContentsPath);
        m_autosavedContentsPath.clear();
        m_unautosaved = false;
        m_everChanged = false;
        reply(true);
        return;
    }
    reply(false);
}

bool Document::saveWithPanel()
{
    std::optional<QString> path;
    if (savePanelHook()) {
        path = savePanelHook()(this);
    } else {
        // The dialog starts in the home folder and suggests the display name.
        const QString chosen = QFileDialog::getSaveFileName(firstWindow(), QStringLiteral("Save"),
                                                            QDir::homePath() + QLatin1Char('/') + displayName());
        if (!chosen.isEmpty())
            path = chosen;
    }
    if (!path)
        return false;
    QString file = *path;
    QString extension;
    if (auto* controller = DocumentController::shared())
        if (const DocumentType* type = controller->documentType(m_fileType))
            extension = type->extensions.value(0);
    // Example: "Notes" becomes "Notes.txt" for type extension "txt", while "Notes.txt" stays as it
    // is.
    if (!extension.isEmpty() && !file.endsWith(QLatin1Char('.') + extension))
        file += QLatin1Char('.') + extension;
    QString error;
    if (saveToURL(QUrl::fromLocalFile(file), m_fileType, &error))
        return true;
    Alert failed;
    failed.setAlertStyle(AlertStyle::Critical);
    failed.setMessageText(QStringLiteral("The document could not be saved."));
    failed.setInformativeText(error);
    failed.addButton(QStringLiteral("OK"));
    failed.runModal();
    return false;
}

void Document::close()
{
    // A second call does nothing.
    if (m_closed)
        return;
    // An untitled document that was never changed is not autosaved, so no empty autosave file is
    // made.
    if (!isUntitled() || m_everChanged)
        autosaveNow();
    keepVersionIfChanged(VersionPolicy::Occasion::Close);
    // Set before the windows close, so each window's close handler sees a closed document and lets
    // the window go.
    m_closed = true;
    if (m_autosaveTimer) {
        Dispatch::cancel(m_autosaveTimer);
        m_autosaveTimer = 0;
    }
    closeVersionBrowser();
    Q_EMIT willClose();
    for (Window* w : windows())
        w->close();
    if (auto* controller = DocumentController::shared())
        controller->removeDocument(this);
    deleteLater();
}

// --- ending the program

void Document::reviewChangesBeforeTermination(TerminationReason reason, std::function<void(bool)> reply)
{
    // An already closed document never blocks the end of the program.
    if (m_closed) {
        reply(true);
        return;
    }
    autosaveNow();
    keepVersionIfChanged(VersionPolicy::Occasion::Quit);
    // Everything reached the disk, so no question is needed.
    if (!m_unautosaved) {
        reply(true);
        return;
    }
    // A signal leaves nobody to ask, so the changes are written into the autosave folder and the
    // program may end.
    if (reason == TerminationReason::Signal) {
        keepChangesInAutosaveFolder();
        reply(true);
        return;
    }
    const bool quitting = reason == TerminationReason::Quit;
    showWindows();
    Alert alert;
    alert.setAlertStyle(AlertStyle::Critical);
    alert.setMessageText(QStringLiteral("The changes to \"%1\" could not be saved.").arg(displayName()));
    alert.setInformativeText(m_lastSaveError + QStringLiteral("\n\n")
                             + (quitting ? QStringLiteral("If you quit anyway, the changes since the last save are lost.")
                                         : QStringLiteral("Save them somewhere else, or cancel to keep them open.")));
    const int saveAs = alert.addButton(QStringLiteral("Save As…"));
    // Outside a quit there is no "Quit Anyway" button; -1 never matches an answer, so Cancel or
    // anything else answers no.
    const int quitAnyway = quitting ? alert.addButton(QStringLiteral("Quit Anyway")) : -1;
    alert.addButton(QStringLiteral("Cancel"));
    const int answer = alert.runModal();
    if (answer == saveAs) {
        reply(saveWithPanel());
        return;
    }
    reply(answer == quitAnyway);
}

bool Document::isKeptChangesFileName(const QString& fileName)
{
    // Example: "Notes (not saved 2).txt" has base name "Notes (not saved 2)", which matches.
    return QFileInfo(fileName).completeBaseName().contains(QStringLiteral(" (not saved"));
}

bool Document::keepChangesInAutosaveFolder()
{
    const QString folder = autosaveFolder();
    if (folder.isEmpty()) {
        qWarning("The changes to %s are lost: no autosave folder", qPrintable(displayName()));
        return false;
    }
    const QString extension = fileExtension().isEmpty() ? QString() : QLatin1Char('.') + fileExtension();
    QString name = displayName();
    // Drops a repeated extension: "Notes.txt" with extension ".txt" gives "Notes (not saved).txt"
    // rather than "Notes.txt (not saved).txt".
    if (!extension.isEmpty() && name.endsWith(extension, Qt::CaseInsensitive))
        name.chop(extension.size());
    QString path = folder + QLatin1Char('/') + name + QStringLiteral(" (not saved)") + extension;
    // Numbering starts at 2: the next free name after "Notes (not saved).txt" is "Notes (not saved
    // 2).txt".
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder + QLatin1Char('/') + name + QStringLiteral(" (not saved %1)").arg(n) + extension;
    const QUrl previousURL = m_fileURL;
    const QString previousAutosave = m_autosavedContentsPath;
    // From here on an untitled document kept in the autosave folder, as the next start opens it.
    setFileURL(QUrl());
    m_autosavedContentsPath = path;
    QString error;
    if (writeSafely(QUrl::fromLocalFile(path), m_fileType, SaveOperation::Autosave, &error)) {
        if (!previousAutosave.isEmpty())
            QFile::remove(previousAutosave); // older than what is kept now
        return true;
    }
    qWarning("The changes to %s are lost: %s", qPrintable(displayName()), qPrintable(error));
    // On failure the document's previous file URL and autosave path are restored.
    m_autosavedContentsPath = previousAutosave;
    setFileURL(previousURL);
    return false;
}

// --- versions

bool Document::restoreVersion(const DocumentVersion&, QString* error)
{
    // The base class keeps no versions, so restoring always fails.
    if (error)
        *error = QStringLiteral("This document keeps no versions.");
    return false;
}

QWidget* Document::versionBrowser() const
{
    return qobject_cast<QWidget*>(m_versionBrowser.data());
}

void Document::closeVersionBrowser()
{
    if (!m_versionBrowser)
        return;
    QWidget* browser = versionBrowser();
    // Cleared before closing, so any call made while the browser closes, such as through its
    // `done` signal, returns at once.
    m_versionBrowser = nullptr;
    browser->close();
    browser->deleteLater();
    NotificationCenter::defaultCenter().post(DidExitVersionBrowserNotification,
                                             firstWindow() ? static_cast<QObject*>(firstWindow()) : this);
}

void Document::browseDocumentVersions(QObject*)
{
    if (QWidget* open = versionBrowser()) {
        open->raise();
        return;
    }
    // Saves pending changes before the versions are listed.
    autosaveNow();
    NotificationCenter::defaultCenter().post(WillEnterVersionBrowserNotification,
                                             firstWindow() ? static_cast<QObject*>(firstWindow()) : this);
    auto* browser = new VersionBrowser(this);
    m_versionBrowser = browser;
    followAppearanceOf(browser, firstWindow());
    connect(browser, &VersionBrowser::done, this, &Document::closeVersionBrowser);
    if (Window* owner = firstWindow()) {
        // A panel of the window it serves: over its middle, kept above it (the window manager
        // keeps a tool window above the one it is transient for), without a menu bar of its own;
        // inside the screen's free area (setFrame fits it there). It floats: the window it serves
        // has left its floating level for the browsing, and the floating windows it was in front
        // of (a browser kept on top) would cover the panel the person just asked for.
        browser->setWindowFlag(Qt::Tool, true);
        browser->setMenuBarVisible(false);
        browser->setParentWindow(owner);
        browser->setLevel(Window::FloatingLevel);
        const Rect over = owner->targetFrame();
        const Size size = browser->frame().size;
        // Centred on the owner's frame: an owner of midX 500 and a panel 300 wide give x = 350.
        browser->setFrame(
            Rect(over.midX() - size.width / 2, over.midY() - size.height / 2, size.width, size.height), false);
    }
    browser->makeKeyAndOrderFront();
}

// --- actions

void Document::saveDocument(QObject*)
{
    // An untitled document has no file to save to, so Save asks for one.
    if (isUntitled()) {
        saveWithPanel();
        return;
    }
    if (m_autosaveTimer) {
        Dispatch::cancel(m_autosaveTimer);
        m_autosaveTimer = 0;
    }
    // With nothing left to write, Save can still keep a version.
    if (!m_unautosaved) {
        keepVersionIfChanged(VersionPolicy::Occasion::Save);
        return;
    }
    QString error;
    writeSafely(m_fileURL, m_fileType, SaveOperation::Save, &error);
}

bool Document::validateMenuItem(MenuItem* item)
{
    // Browsing versions is enabled only for a document with a file and at least one version; every
    // other item is enabled.
    if (item->action() == QStringLiteral("browseDocumentVersions"))
        return !isUntitled() && !versions().isEmpty();
    return true;
}

} // namespace platform
