#pragma once
// Keeps the open documents of the process: opens files by URL (the type comes from the file's
// extension), makes untitled documents, lists documents front to back, keeps the recent
// documents and fills File > "Open Recent", autosaves every document when the application is
// deactivated and at quit, and closes all documents one after another.
//
// The first controller made becomes the application's (`shared()`, also put in the responder
// chain through Application::setDocumentController).
//
// Recent documents: kept in the user defaults under "RecentDocuments" as a list of file URLs,
// most recent first, at most `maximumRecentDocumentCount()`; files that no longer exist are
// left out when the list is read.
//
// Ending the program: the controller is the application's termination review. Every document
// saves what it has; those whose changes still cannot be saved are put to the person in turn
// (Document::reviewChangesBeforeTermination), and any "Cancel" keeps the program running. At the
// end the versions still being written are waited for. When it starts, the leftovers of versions
// cut short by an earlier run are removed.
//
// Untitled documents are named by their draft name; the first one carries the bare name, later
// ones while it is open "<name> 2", "<name> 3", ... (the lowest free number).
#include "platform/core/Termination.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace platform {

class Document;
class Menu;
class MenuItem;

struct DocumentType {
    QString name;
    QStringList extensions; // without the dot
    std::function<Document*()> make;
};

class DocumentController : public QObject {
    Q_OBJECT
public:
    static inline const QString RecentDocumentsKey = QStringLiteral("RecentDocuments");

    explicit DocumentController(QObject* parent = nullptr);
    ~DocumentController() override;
    static DocumentController* shared();

    // --- types
    void registerDocumentType(const DocumentType& type);
    // The first registered type is the one of new documents.
    QString defaultType() const;
    // The type whose extension the URL's file name has (case-insensitive); empty when none.
    QString typeForURL(const QUrl& url) const;
    const DocumentType* documentType(const QString& name) const;

    // --- documents
    QList<Document*> documents() const;
    // Documents in the front-to-back order of their windows; those without a visible window
    // follow, in the order they were added.
    QList<Document*> orderedDocuments() const;
    Document* documentForURL(const QUrl& url) const;
    virtual void addDocument(Document* document);
    virtual void removeDocument(Document* document);

    // --- opening
    // `error` is empty on success. A document already open is answered with alreadyOpen true
    // (its windows are shown when `display`).
    using OpenCompletion = std::function<void(Document* document, bool alreadyOpen, const QString& error)>;
    virtual void openDocumentWithContentsOfURL(const QUrl& url, bool display, OpenCompletion completion);
    // Reads a document of `type` from the file, not added (null and `error` on failure).
    Document* makeDocumentWithContentsOfURL(const QUrl& url, const QString& type, QString* error);
    Document* makeUntitledDocumentOfType(const QString& type, QString* error);
    // Makes, adds and shows a new untitled document of the default type.
    Document* openUntitledDocumentAndDisplay(bool display, QString* error);
    // Reopens untitled documents autosaved by an earlier run (or only the changes kept there
    // when the program ended with unsaved changes); answers how many.
    int reopenAutosavedDocuments(bool display, bool keptChangesOnly = false);
    // The draft name a new untitled document gets.
    QString nextDraftName(const QString& base) const;

    // --- recent documents
    QList<QUrl> recentDocumentURLs() const;
    int maximumRecentDocumentCount() const { return 10; }
    virtual void noteNewRecentDocumentURL(const QUrl& url);
    void noteNewRecentDocument(Document* document);
    Q_INVOKABLE virtual void clearRecentDocuments(QObject* sender);
    // Keeps the "Open Recent" submenu of `fileMenu` in step with the list (added when missing).
    void installOpenRecentMenu(Menu* fileMenu);

    // --- saving and closing
    void autosaveAllDocuments();
    // Asks each document in turn (front to back) and closes those that agree; `done` gets
    // whether all of them closed. A document that answers no stops the round.
    void closeAllDocuments(std::function<void(bool)> done);
    // Reviews every document before the program ends; `done` gets whether it may end.
    void reviewDocumentsForTermination(TerminationReason reason, std::function<void(bool)> done);

    // --- actions
    Q_INVOKABLE void newDocument(QObject* sender);
    Q_INVOKABLE void openDocument(QObject* sender);
    Q_INVOKABLE void openRecentDocument(QObject* sender);
    Q_INVOKABLE void closeAll(QObject* sender);
    Q_INVOKABLE void saveAllDocuments(QObject* sender);
    Q_INVOKABLE bool validateMenuItem(platform::MenuItem* item);

Q_SIGNALS:
    void recentDocumentsChanged();
    void documentsChanged();

protected:
    // Reports a failed open to the person (an alert); tests see it recorded.
    virtual void presentError(const QString& message);

private:
    void rebuildOpenRecentMenu();
    // Asks every open document in turn, front to back (`ask` answers through its callback), and
    // calls `agreed` on each that says yes; the first no ends the round, `done` tells which.
    using DocumentQuestion = std::function<void(Document*, std::function<void(bool)>)>;
    void askEachInTurn(DocumentQuestion ask, std::function<void(Document*)> agreed, std::function<void(bool)> done);
    void askNext(QList<QPointer<Document>> remaining, DocumentQuestion ask, std::function<void(Document*)> agreed,
                 std::function<void(bool)> done);
    void writeRecent(const QList<QUrl>& urls);

    QList<DocumentType> m_types;
    QList<QPointer<Document>> m_documents;
    QPointer<Menu> m_openRecentMenu;
};

} // namespace platform
