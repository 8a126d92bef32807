#pragma once
// The window that lists the kept versions of a document (newest first) and restores the chosen
// one. "Done" (or closing the window) ends version browsing.
#include "platform/window/Window.h"

class QListWidget;

namespace platform {

class Document;

class VersionBrowser : public Window {
    Q_OBJECT
public:
    explicit VersionBrowser(Document* document);

    // Refills the list from the document.
    void reload();
    int versionCount() const;
    // Restores the version at `row` of the list; false (and an alert) when that fails.
    bool restoreRow(int row);

Q_SIGNALS:
    void done();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<Document> m_document;
    QListWidget* m_list = nullptr;
};

} // namespace platform
