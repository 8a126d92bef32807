/*
 * Keeps the open documents and their registered types, and drives opening, untitled creation, the
 * recent-file list, autosaving and closing for them. Documents are held as QPointers in
 * m_documents, so documents() and everything built on it skip any that were deleted. Every opening
 * path builds through a type's make function, then runs addDocument, then makeWindowControllers,
 * then showWindows when asked. The recent list lives in UserDefaults, and every change goes
 * through writeRecent, which also rebuilds the "Open Recent" submenu. Closing and termination
 * review share askNext, which asks documents one at a time through callbacks and stops at the
 * first no.
 */
#include "platform/document/DocumentController.h"

#include "platform/dialog/Alert.h"
#include "platform/core/Application.h"
#include "platform/core/FileNames.h"
#include "platform/document/Document.h"
#include "platform/document/PersistentDocument.h"
#include "platform/document/VersionSnapshots.h"
#include "platform/menu/Menu.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/window/Window.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace platform {

namespace {
// A function-local static, so the slot exists before any controller does. Being a QPointer, it
// turns null when its controller is destroyed, and the next controller made can then take its
// place.
QPointer<DocumentController>& sharedController()
{
    static QPointer<DocumentController> controller;
    return controller;
}

QUrl normalized(const QUrl& url)
{
    if (!url.isLocalFile())
        return url;
    return fileURLForPath(QFileInfo(filePathOfURL(url)).absoluteFilePath());
}
} // namespace

DocumentController::DocumentController(QObject* parent)
    : QObject(parent)
{
    // Application::shared() is reached only when the running core application is a QApplication.
    // Under a plain QCoreApplication, or with none, that step is skipped.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        Application::shared(); // the controller takes part in the application's responder chain
    // Only the first live controller registers with the application, installs the termination
    // review and clears version leftovers. Later controllers still get the observers below.
    if (!sharedController()) {
        sharedController() = this;
        if (auto* app = Application::existing()) {
            app->setDocumentController(this);
            setTerminationReview(this, [this](TerminationReason reason, std::function<void(bool)> reply) {
                reviewDocumentsForTermination(reason, std::move(reply));
            });
        }
        VersionSnapshots::removeLeftovers(PersistentDocument::versionsRoot());
    }
    if (auto* app = Application::existing()) {
        auto& center = NotificationCenter::defaultCenter();
        // Leaving the program saves every document, each written on a worker.
        center.addObserver(this, Application::DidResignActiveNotification, app, [this](const Notification&) {
            // Each document gets autosaveInBackground, so deactivation does not wait for the
            // writes.
            for (Document* d : documents())
                d->autosaveInBackground();
        });
        // At quit the writes are synchronous. waitForDone then blocks until the version snapshots
        // those writes started have finished.
        center.addObserver(this, Application::WillTerminateNotification, app, [this](const Notification&) {
            autosaveAllDocuments();
            VersionSnapshots::waitForDone();
        });
    }
}

DocumentController::~DocumentController()
{
    // The controller holds its documents.
    const auto open = documents();
    // m_documents is emptied before any document is deleted, so the deletions never run over the
    // list the controller still holds.
    m_documents.clear();
    qDeleteAll(open);
}

DocumentController* DocumentController::shared()
{
    return sharedController();
}

// --- types

void DocumentController::registerDocumentType(const DocumentType& type)
{
    m_types.append(type);
}

QString DocumentController::defaultType() const
{
    // Empty when no type is registered, and makeUntitledDocumentOfType then fails.
    return m_types.isEmpty() ? QString() : m_types.first().name;
}

QString DocumentController::typeForURL(const QUrl& url) const
{
    // Matches on the file name of the URL's path and tries types in registration order, so the
    // first type claiming an extension wins. "Report.DB" matches extension "db", but a file named
    // just "db" does not, because the dot is required.
    const QString name = QFileInfo(url.path()).fileName();
    for (const DocumentType& type : m_types)
        for (const QString& extension : type.extensions)
            if (name.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive))
                return type.name;
    return QString();
}

// The pointer points into m_types, so it stays valid only until another type is registered.
const DocumentType* DocumentController::documentType(const QString& name) const
{
    for (const DocumentType& type : m_types)
        if (type.name == name)
            return &type;
    return nullptr;
}

// --- documents

QList<Document*> DocumentController::documents() const
{
    QList<Document*> out;
    for (const auto& d : m_documents)
        if (d)
            out.append(d);
    return out;
}

QList<Document*> DocumentController::orderedDocuments() const
{
    QList<Document*> out;
    if (auto* app = Application::existing()) {
        // Windows come front to back. A document is taken at its first visible, unclosed window,
        // and only if this controller holds it.
        for (Window* w : app->orderedWindows()) {
            auto* doc = qobject_cast<Document*>(w->document());
            if (doc && !w->isClosed() && w->isVisible() && m_documents.contains(doc) && !out.contains(doc))
                out.append(doc);
        }
    }
    // Documents with no visible window follow, in the order they were added.
    for (Document* d : documents())
        if (!out.contains(d))
            out.append(d);
    return out;
}

Document* DocumentController::documentForURL(const QUrl& url) const
{
    const QUrl wanted = normalized(url);
    // Untitled documents have an empty file URL and never match. Both sides are normalized, so
    // relative and absolute forms of one path agree.
    for (Document* d : documents())
        if (!d->fileURL().isEmpty() && normalized(d->fileURL()) == wanted)
            return d;
    return nullptr;
}

void DocumentController::addDocument(Document* document)
{
    // Null and already-held documents are ignored without emitting documentsChanged.
    if (!document || m_documents.contains(document))
        return;
    m_documents.append(document);
    Q_EMIT documentsChanged();
}

void DocumentController::removeDocument(Document* document)
{
    // Also prunes entries whose document was deleted. documentsChanged is emitted even when
    // nothing was removed.
    m_documents.removeIf([document](const QPointer<Document>& d) { return !d || d == document; });
    Q_EMIT documentsChanged();
}

// --- opening

Document* DocumentController::makeDocumentWithContentsOfURL(const QUrl& url, const QString& typeName, QString* error)
{
    const DocumentType* type = documentType(typeName);
    // An unknown type name fails here, including the empty name typeForURL gives for an
    // unrecognized extension.
    if (!type || !type->make) {
        if (error)
            *error = QStringLiteral("\"%1\" is not a kind of file this program opens.")
                         .arg(displayFileName(QFileInfo(filePathOfURL(url)).fileName()));
        return nullptr;
    }
    Document* document = type->make();
    if (!document) {
        if (error)
            *error = QStringLiteral("\"%1\" cannot be opened now.")
                         .arg(displayFileName(QFileInfo(filePathOfURL(url)).fileName()));
        return nullptr;
    }
    document->setFileType(typeName);
    // On a failed read the half-made document is deleted, and `error` keeps whatever readFromURL
    // put there.
    if (!document->readFromURL(url, typeName, error)) {
        delete document;
        return nullptr;
    }
    // Stored only after a successful read, and in normalized form, so later documentForURL lookups
    // match it.
    document->setFileURL(normalized(url));
    return document;
}

void DocumentController::openDocumentWithContentsOfURL(const QUrl& url, bool display, OpenCompletion completion)
{
    // A document already open for this URL is reused, not read again.
    if (Document* open = documentForURL(url)) {
        if (display)
            open->showWindows();
        if (completion)
            completion(open, true, QString());
        return;
    }
    QString error;
    const QString type = typeForURL(url);
    Document* document = makeDocumentWithContentsOfURL(url, type, &error);
    if (!document) {
        // The error is both shown to the person and handed to the completion.
        presentError(error);
        if (completion)
            completion(nullptr, false, error);
        return;
    }
    // The document is in documents() before its window controllers are made and before it enters
    // the recent list.
    addDocument(document);
    document->makeWindowControllers();
    if (display)
        document->showWindows();
    noteNewRecentDocument(document);
    if (completion)
        completion(document, false, QString());
}

Document* DocumentController::makeUntitledDocumentOfType(const QString& typeName, QString* error)
{
    const DocumentType* type = documentType(typeName);
    if (!type || !type->make) {
        if (error)
            *error = QStringLiteral("No kind of document to make.");
        return nullptr;
    }
    Document* document = type->make();
    if (!document) {
        if (error)
            *error = QStringLiteral("No kind of document to make.");
        return nullptr;
    }
    document->setFileType(typeName);
    if (!document->initUntitled(error)) {
        delete document;
        return nullptr;
    }
    // Chosen before the document is added, so nextDraftName counts only documents already open.
    document->setDraftName(nextDraftName(document->defaultDraftName()));
    return document;
}

Document* DocumentController::openUntitledDocumentAndDisplay(bool display, QString* error)
{
    Document* document = makeUntitledDocumentOfType(defaultType(), error);
    if (!document)
        return nullptr;
    addDocument(document);
    document->makeWindowControllers();
    if (display)
        document->showWindows();
    return document;
}

int DocumentController::reopenAutosavedDocuments(bool display, bool keptChangesOnly)
{
    const QString folder = Document::autosaveFolder();
    if (folder.isEmpty())
        return 0;
    int reopened = 0;
    // QDir::Time lists newest first and Reversed turns that around. Files are reopened oldest
    // first, so earlier files get the lower draft numbers.
    const auto files = QDir(folder).entryInfoList(QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo& file : files) {
        const QUrl url = QUrl::fromLocalFile(file.absoluteFilePath());
        const QString type = typeForURL(url);
        const bool keptChanges = Document::isKeptChangesFileName(file.fileName());
        if (type.isEmpty() || (keptChangesOnly && !keptChanges))
            continue;
        bool taken = false;
        // A file already serving as an open document's autosave file is not opened twice.
        for (Document* d : documents())
            taken = taken || d->autosavedContentsPath() == file.absoluteFilePath();
        if (taken)
            continue;
        QString error;
        Document* document = makeDocumentWithContentsOfURL(url, type, &error);
        if (!document) {
            // A file that fails to read is logged and skipped, and the rest are still tried.
            qWarning("Could not reopen %s: %s", qPrintable(file.absoluteFilePath()), qPrintable(error));
            continue;
        }
        // Back to an untitled document that keeps writing to the same autosave file.
        document->setFileURL(QUrl());
        document->setAutosavedContentsPath(file.absoluteFilePath());
        // A kept-changes file gives its own base name as the draft name. Any other file gets the
        // next free draft name, which already counts documents reopened earlier in this loop.
        document->setDraftName(keptChanges ? file.completeBaseName() : nextDraftName(document->defaultDraftName()));
        addDocument(document);
        document->makeWindowControllers();
        if (display)
            document->showWindows();
        ++reopened;
    }
    return reopened;
}

// Only untitled documents count. With "<base>" and "<base> 3" open, used is {1, 3} and the answer
// is "<base> 2". With only "<base> 2" open, 1 is free and the bare base comes back. A suffix that
// is not a number converts to 0, which never blocks a name.
QString DocumentController::nextDraftName(const QString& base) const
{
    QList<int> used;
    for (Document* d : documents()) {
        if (!d->isUntitled())
            continue;
        const QString name = d->displayName();
        if (name == base)
            used.append(1);
        else if (name.startsWith(base + QLatin1Char(' ')))
            used.append(name.mid(base.size() + 1).toInt());
    }
    if (!used.contains(1))
        return base;
    int n = 2;
    while (used.contains(n))
        ++n;
    return base + QLatin1Char(' ') + QString::number(n);
}

// --- recent documents

QList<QUrl> DocumentController::recentDocumentURLs() const
{
    QList<QUrl> out;
    for (const QVariant& v : UserDefaults::standard().arrayForKey(RecentDocumentsKey)) {
        // Entries may be stored as URLs or as strings, and either becomes a QUrl.
        const QUrl url = v.toUrl().isValid() ? v.toUrl() : QUrl(v.toString());
        // Keeps only local files that still exist, each once, then cuts the list to
        // maximumRecentDocumentCount, which is 10.
        if (url.isLocalFile() && FileStatus::of(filePathOfURL(url)).exists && !out.contains(url))
            out.append(url);
    }
    return out.mid(0, maximumRecentDocumentCount());
}

void DocumentController::writeRecent(const QList<QUrl>& urls)
{
    QVariantList list;
    for (const QUrl& url : urls)
        list.append(url);
    UserDefaults::standard().set(RecentDocumentsKey, list);
    // Every change to the stored list passes here, so the submenu and the signal stay in step with
    // it.
    rebuildOpenRecentMenu();
    Q_EMIT recentDocumentsChanged();
}

void DocumentController::noteNewRecentDocumentURL(const QUrl& url)
{
    if (!url.isLocalFile())
        return;
    const QUrl entry = normalized(url);
    // Moves the entry to the front: noting B on [A, B, C] gives [B, A, C]. With 10 entries, the
    // prepend makes 11 and the cut drops the oldest.
    QList<QUrl> urls = recentDocumentURLs();
    urls.removeAll(entry);
    urls.prepend(entry);
    writeRecent(urls.mid(0, maximumRecentDocumentCount()));
}

void DocumentController::noteNewRecentDocument(Document* document)
{
    if (document && !document->fileURL().isEmpty())
        noteNewRecentDocumentURL(document->fileURL());
}

void DocumentController::clearRecentDocuments(QObject*)
{
    writeRecent({});
}

void DocumentController::installOpenRecentMenu(Menu* fileMenu)
{
    if (!fileMenu)
        return;
    // An existing "Open Recent" item is reused. Otherwise one is inserted just after "Open…", or
    // at the end when there is none.
    MenuItem* item = fileMenu->itemWithTitle(QStringLiteral("Open Recent"));
    if (!item) {
        const int openIndex = fileMenu->indexOfItemWithTitle(QStringLiteral("Open…"));
        item = fileMenu->insertItem(QStringLiteral("Open Recent"), QString(), QString(),
                                    openIndex >= 0 ? openIndex + 1 : fileMenu->numberOfItems());
    }
    if (!item->submenu())
        item->setSubmenu(new Menu(QStringLiteral("Open Recent")));
    // Kept as a QPointer, so rebuilding does nothing once the submenu is destroyed.
    m_openRecentMenu = item->submenu();
    rebuildOpenRecentMenu();
}

void DocumentController::rebuildOpenRecentMenu()
{
    if (!m_openRecentMenu)
        return;
    m_openRecentMenu->removeAllItems();
    for (const QUrl& url : recentDocumentURLs()) {
        const QString path = filePathOfURL(url);
        MenuItem* item = m_openRecentMenu->addItem(displayFileName(QFileInfo(path).fileName()),
                                                   QStringLiteral("openRecentDocument"));
        // The URL travels on the item, and openRecentDocument reads it back from the sender.
        item->setRepresentedObject(url);
        item->setTarget(this);
        item->setToolTip(displayFileName(path));
    }
    // The separator and "Clear Menu" are added even with no entries, and validateMenuItem then
    // disables "Clear Menu".
    m_openRecentMenu->addSeparator();
    MenuItem* clear = m_openRecentMenu->addItem(QStringLiteral("Clear Menu"), QStringLiteral("clearRecentDocuments"));
    clear->setTarget(this);
}

// --- saving and closing

void DocumentController::autosaveAllDocuments()
{
    for (Document* d : documents())
        d->autosaveNow();
}

void DocumentController::closeAllDocuments(std::function<void(bool)> done)
{
    // Each document is closed right after it agrees, before the next is asked. A later no
    // therefore leaves the earlier documents already closed.
    askEachInTurn(
        [](Document* doc, std::function<void(bool)> answer) { doc->canCloseDocument(std::move(answer)); },
        [](Document* doc) { doc->close(); }, std::move(done));
}

void DocumentController::reviewDocumentsForTermination(TerminationReason reason, std::function<void(bool)> done)
{
    // Only collects answers: no document is closed here.
    askEachInTurn(
        [reason](Document* doc, std::function<void(bool)> answer) {
            doc->reviewChangesBeforeTermination(reason, std::move(answer));
        },
        {}, std::move(done));
}

void DocumentController::askEachInTurn(DocumentQuestion ask, std::function<void(Document*)> agreed,
                                       std::function<void(bool)> done)
{
    // The order is fixed when the round starts. Documents opened during the round are not asked,
    // and those deleted meanwhile turn null and are skipped.
    QList<QPointer<Document>> remaining;
    for (Document* d : orderedDocuments())
        remaining.append(d);
    askNext(std::move(remaining), std::move(ask), std::move(agreed), std::move(done));
}

void DocumentController::askNext(QList<QPointer<Document>> remaining, DocumentQuestion ask,
                                 std::function<void(Document*)> agreed, std::function<void(bool)> done)
{
    while (!remaining.isEmpty() && !remaining.first())
        remaining.removeFirst();
    // With no documents left, or none open at all, the answer is yes at once.
    if (remaining.isEmpty()) {
        if (done)
            done(true);
        return;
    }
    QPointer<Document> doc = remaining.takeFirst();
    QPointer<DocumentController> self(this);
    // The callback carries its own copy of what is left. If the controller is gone when the answer
    // arrives, nothing more happens and `done` is never called. On a no, the remaining documents
    // are not asked.
    ask(doc, [self, doc, remaining, ask, agreed, done](bool yes) {
        if (!self)
            return;
        if (!yes) {
            if (done)
                done(false);
            return;
        }
        // `agreed` is skipped for a document deleted while it was being asked, but the round goes
        // on.
        if (doc && agreed)
            agreed(doc);
        self->askNext(remaining, ask, agreed, done);
    });
}

void DocumentController::presentError(const QString& message)
{
    // An empty message shows nothing, so a failure that left no error text stays silent.
    if (message.isEmpty())
        return;
    Alert alert;
    alert.setAlertStyle(AlertStyle::Critical);
    alert.setMessageText(QStringLiteral("The document could not be opened."));
    alert.setInformativeText(message);
    alert.addButton(QStringLiteral("OK"));
    alert.runModal();
}

// --- actions

void DocumentController::newDocument(QObject*)
{
    QString error;
    if (!openUntitledDocumentAndDisplay(true, &error))
        presentError(error);
}

void DocumentController::openDocument(QObject*)
{
    QStringList patterns;
    // One filter holds every registered extension: types with "db" and "txt" give "Documents (*.db
    // *.txt)".
    for (const DocumentType& type : m_types)
        for (const QString& extension : type.extensions)
            patterns.append(QStringLiteral("*.") + extension);
    const QStringList files
        = QFileDialog::getOpenFileNames(nullptr, QStringLiteral("Open"), QDir::homePath(),
                                        QStringLiteral("Documents (%1)").arg(patterns.join(QLatin1Char(' '))));
    // Each chosen file is opened and displayed separately, and a failure is presented for that
    // file alone.
    for (const QString& f : files)
        openDocumentWithContentsOfURL(QUrl::fromLocalFile(f), true, {});
}

void DocumentController::openRecentDocument(QObject* sender)
{
    auto* item = qobject_cast<MenuItem*>(sender);
    // Only a MenuItem sender carries a URL, so any other sender is ignored.
    if (!item)
        return;
    openDocumentWithContentsOfURL(item->representedObject().toUrl(), true, {});
}

void DocumentController::closeAll(QObject*)
{
    closeAllDocuments({});
}

void DocumentController::saveAllDocuments(QObject*)
{
    // Uses the same synchronous autosave as quitting.
    autosaveAllDocuments();
}

bool DocumentController::validateMenuItem(MenuItem* item)
{
    const QString action = item->action();
    // Closing and saving all are enabled only while a document is open, and clearing only while a
    // recent entry remains. Every other action is enabled.
    if (action == QStringLiteral("closeAll") || action == QStringLiteral("saveAllDocuments"))
        return !documents().isEmpty();
    if (action == QStringLiteral("clearRecentDocuments"))
        return !recentDocumentURLs().isEmpty();
    return true;
}

} // namespace platform
