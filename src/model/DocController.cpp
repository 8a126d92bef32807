/*
 * Extends the platform document controller in three ways. It caps documents opened by address,
 * keeps files inside the program's resources out of the recent list, and re-adds the front
 * collection after the list is cleared. The open count rises with each request and is reset to the
 * real number of open documents when a request is answered or a document is added or removed.
 */
#include "model/DocController.h"

#include "browser/api/BrowserModule.h"
#include "kit/Utility.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "platform/core/Application.h"
#include "platform/core/FileNames.h"
#include "platform/core/Bundle.h"
#include "platform/core/Timer.h"
#include "platform/window/Window.h"

#include <QDir>
#include <QFileInfo>

DocController::DocController(QObject* parent)
    : platform::DocumentController(parent)
{
    // Both the binary and the XML collection type make the same Document class, which picks the
    // store type from the file type.
    registerDocumentType({Document::LibraryType, {Document::LibraryExtension}, [] { return new Document; }});
    registerDocumentType({Document::XmlLibraryType, {Document::XmlLibraryExtension}, [] { return new Document; }});
    browser::registerDocumentTypes(this);
}

DocController::~DocController() = default;

void DocController::openDocumentWithContentsOfURL(const QUrl& url, bool display, OpenCompletion completion)
{
    // The count rises before the check. With 19 documents open it becomes 20 and the request is
    // refused; with 18 open it becomes 19 and the open goes ahead.
    ++m_totalDocumentsCount;
    if (m_totalDocumentsCount > maximumOpenDocuments) {
        // Every refusal restarts one 1-second timer, so a burst of refused requests shows a single
        // alert after the last of them.
        if (m_limitAlertTimer)
            m_limitAlertTimer->stop();
        else
            m_limitAlertTimer = new platform::Timer(this);
        // Earlier connections are dropped first, so one timeout never raises the alert twice.
        disconnect(m_limitAlertTimer, nullptr, this, nullptr);
        connect(m_limitAlertTimer, &platform::Timer::timeout, this, [this] { limitAlertDocumentsReached(nullptr); });
        m_limitAlertTimer->start(1.0, false);
        // The count is reset at once so the refused request does not stay counted.
        m_totalDocumentsCount = int(documents().size());
        // The caller's completion gets no document, not-already-open and an empty error.
        if (completion)
            completion(nullptr, false, QString());
        return;
    }
    platform::DocumentController::openDocumentWithContentsOfURL(
        url, display, [this, completion](platform::Document* document, bool alreadyOpen, const QString& error) {
            // Whatever the outcome, the count returns to the number of documents actually open.
            m_totalDocumentsCount = int(documents().size());
            if (completion)
                completion(document, alreadyOpen, error);
        });
}

void DocController::addDocument(platform::Document* document)
{
    platform::DocumentController::addDocument(document);
    m_totalDocumentsCount = int(documents().size());
}

void DocController::removeDocument(platform::Document* document)
{
    platform::DocumentController::removeDocument(document);
    m_totalDocumentsCount = int(documents().size());
}

void DocController::limitAlertDocumentsReached(QObject*)
{
    Utility::shared()
        .alert(QStringLiteral("Document open limit reached."),
               QStringLiteral("You have reached the limit of allowed open documents, please close some of them to "
                              "continue."),
               platform::AlertStyle::Warning, {QStringLiteral("OK")})
        .runModal();
}

bool DocController::isPathInside(const QString& folder, const QString& root)
{
    if (root.isEmpty() || folder.isEmpty())
        return false;
    const QString f = QDir::cleanPath(folder);
    const QString r = QDir::cleanPath(root);
    // The added slash makes only whole components match: "/a/bc" is not inside "/a/b", but
    // "/a/b/c" is. A root of "/" already ends with a slash, so every absolute path is inside it.
    return f == r || f.startsWith(r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/'));
}

void DocController::noteNewRecentDocumentURL(const QUrl& url)
{
    // A document whose folder lies in the bundle's resource folder is not added to the recent
    // list.
    const QString folder = QFileInfo(platform::filePathOfURL(url)).absolutePath();
    const QString resources = platform::Bundle::main().resourcePath();
    if (!resources.isEmpty() && isPathInside(folder, QFileInfo(resources).absoluteFilePath()))
        return;
    platform::DocumentController::noteNewRecentDocumentURL(url);
}

void DocController::clearRecentDocuments(QObject* sender)
{
    // After the base class empties the list, the front-most collection window's document is noted
    // again so it stays listed.
    platform::DocumentController::clearRecentDocuments(sender);
    // The front collection: the document of the front-most collection window.
    const auto windows = MainWindow::orderedCollectionWindows();
    if (!windows.isEmpty())
        noteNewRecentDocument(qobject_cast<platform::Document*>(windows.first()->document()));
}
