#pragma once
// The application's document controller: the two collection types, a limit of 19 documents
// opened by address, recent documents that leave out the program's own resources, and keeping
// the front collection in the list when it is cleared.
//
// Counting: `totalDocumentsCount` is raised for each request to open by address and set back to
// the number of open documents as soon as the request is answered (opened, refused, failed or
// found open already), so the limit alert comes only while 19 documents are really open. The
// alert comes once, 1 s after the last refused request.
#include "platform/document/DocumentController.h"

namespace platform {
class Timer;
}

class DocController : public platform::DocumentController {
    Q_OBJECT
public:
    static constexpr int maximumOpenDocuments = 19;

    explicit DocController(QObject* parent = nullptr);
    ~DocController() override;

    int totalDocumentsCount() const { return m_totalDocumentsCount; }
    void setTotalDocumentsCount(int count) { m_totalDocumentsCount = count; }
    platform::Timer* limitAlertTimer() const { return m_limitAlertTimer; }

    void openDocumentWithContentsOfURL(const QUrl& url, bool display, OpenCompletion completion) override;
    void addDocument(platform::Document* document) override;
    void removeDocument(platform::Document* document) override;
    Q_INVOKABLE void limitAlertDocumentsReached(QObject* sender);
    void noteNewRecentDocumentURL(const QUrl& url) override;
    Q_INVOKABLE void clearRecentDocuments(QObject* sender) override;

    // True when `folder` is `root` or lies below it (whole path components).
    static bool isPathInside(const QString& folder, const QString& root);

private:
    int m_totalDocumentsCount = 0;
    platform::Timer* m_limitAlertTimer = nullptr;
};
