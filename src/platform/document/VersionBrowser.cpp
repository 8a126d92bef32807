/*
 * Shows a document's versions as local timestamps in a list and restores the selected one through
 * the document, reporting failure with a modal alert. The constructor builds the list and buttons,
 * then fills the list with reload. The rows follow the order of Document::versions, which
 * restoreRow reads again to map a row back to a version. A successful restore, the Done button and
 * an accepted close each emit done.
 */
#include "platform/document/VersionBrowser.h"

#include "platform/dialog/Alert.h"
#include "platform/document/Document.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

VersionBrowser::VersionBrowser(Document* document)
    : m_document(document)
{
    // Closing only hides the browser, so the object outlives its window being closed.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setTitle(QStringLiteral("Versions of %1").arg(document->displayName()));
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    m_list = new QListWidget;
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    auto* restore = new QPushButton(QStringLiteral("Restore"));
    auto* doneButton = new QPushButton(QStringLiteral("Done"));
    buttons->addStretch();
    buttons->addWidget(restore);
    buttons->addWidget(doneButton);
    layout->addLayout(buttons);
    setContentView(content);
    resize(420, 360);
    // With nothing selected currentRow is -1, which restoreRow rejects without an alert.
    connect(restore, &QPushButton::clicked, this, [this] { restoreRow(m_list->currentRow()); });
    connect(doneButton, &QPushButton::clicked, this, &VersionBrowser::done);
    reload();
}

void VersionBrowser::reload()
{
    m_list->clear();
    if (!m_document)
        return;
    for (const DocumentVersion& v : m_document->versions()) {
        auto* item = new QListWidgetItem(QDateTime::fromMSecsSinceEpoch(v.msecsSinceEpoch).toLocalTime()
                                             .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        m_list->addItem(item);
    }
    // Selecting the first row lets Restore work at once; an empty list is left with no selection.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

int VersionBrowser::versionCount() const
{
    return m_list->count();
}

bool VersionBrowser::restoreRow(int row)
{
    if (!m_document)
        return false;
    const auto versions = m_document->versions();
    if (row < 0 || row >= versions.size())
        return false;
    QString error;
    if (m_document->restoreVersion(versions.at(row), &error)) {
        Q_EMIT done();
        return true;
    }
    Alert alert;
    alert.setAlertStyle(AlertStyle::Critical);
    alert.setMessageText(QStringLiteral("The version could not be restored."));
    alert.setInformativeText(error);
    alert.addButton(QStringLiteral("OK"));
    alert.runModal();
    return false;
}

void VersionBrowser::closeEvent(QCloseEvent* event)
{
    Window::closeEvent(event);
    // A close the base window refuses does not end browsing.
    if (event->isAccepted())
        Q_EMIT done();
}

} // namespace platform
