/*
 * Builds the link popover's label, field and Open button, and fills the field from the app's
 * website or support text, as isWebsite chooses. On the field's first end of editing it writes a
 * changed text back to the app, names the undo step, tells the owning collection and closes.
 * openURL reads the last stored text, not the field. showPopover hands both the view and this
 * controller to a popup that deletes itself on close.
 */
#include "inspectors/LinksEditorViewController.h"

#include "collection/ViewController.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "platform/desktop/UrlOpening.h"
#include "platform/document/UndoManager.h"
#include "platform/window/Appearance.h"
#include "platform/window/PopupPlacement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

LinksEditorViewController::LinksEditorViewController(QObject* parent)
    : platform::ViewController(parent)
{
}

App* LinksEditorViewController::app() const
{
    return qobject_cast<App*>(m_app.data());
}

void LinksEditorViewController::setApp(App* app)
{
    m_app = app;
}

::ViewController* LinksEditorViewController::viewcontroller() const
{
    return qobject_cast<::ViewController*>(m_viewcontroller.data());
}

void LinksEditorViewController::setViewcontroller(::ViewController* controller)
{
    m_viewcontroller = controller;
}

void LinksEditorViewController::loadView()
{
    auto* root = new QWidget;
    auto* column = new QVBoxLayout(root);
    m_title = new QLabel(root);
    m_title->setTextFormat(Qt::PlainText);
    m_url = new QLineEdit(root);
    m_url->setMinimumWidth(280);
    auto* row = new QHBoxLayout;
    auto* open = new QPushButton(QStringLiteral("Open"), root);
    // Open passes no sender, and openURL ignores it.
    connect(open, &QPushButton::clicked, this, [this] { openURL(nullptr); });
    row->addWidget(m_url, 1);
    row->addWidget(open);
    column->addWidget(m_title);
    column->addLayout(row);
    setView(root);
}

void LinksEditorViewController::viewDidLoad()
{
    QString word = QStringLiteral("App");
    if (App* edited = app()) {
        const QString link = m_isWebsite ? edited->website() : edited->support();
        // A null link shows as an empty field, and that empty text becomes the stored text, so an
        // untouched empty field counts as unchanged.
        m_url->setText(link.isNull() ? QString(QLatin1String("")) : link);
        m_backedURL = m_url->text();
        if (!edited->title().isEmpty())
            word = edited->title();
    }
    m_title->setText(word + (m_isWebsite ? QStringLiteral(" Website URL:") : QStringLiteral(" Support URL:")));
    // While versions are browsed the field is read-only, but editing can still end and close the
    // popover.
    m_url->setReadOnly(Utility::shared().browsingVersions());
    connect(m_url, &QLineEdit::editingFinished, this, &LinksEditorViewController::textDidEndEditing);
}

void LinksEditorViewController::textDidEndEditing()
{
    // Only the first end of editing acts; any later one returns at once.
    if (m_ended)
        return;
    m_ended = true;
    const QString text = m_url->text();
    // An unset stored text counts as changed. A text equal to the stored one writes nothing and
    // skips both the undo name and the owner's update.
    if (!m_backedURL || text != *m_backedURL) {
        ::ViewController* owner = viewcontroller();
        if (owner && owner->undoManager())
            owner->undoManager()->setActionName(m_isWebsite ? QStringLiteral("ChangeWebsiteURL")
                                                            : QStringLiteral("ChangeSupportURL"));
        if (App* edited = app()) {
            if (m_isWebsite)
                edited->setWebsite(text);
            else
                edited->setSupport(text);
        }
        m_backedURL = text;
        if (owner)
            owner->updatedApp(app());
    }
    if (QWidget* popover = isViewLoaded() ? view()->window() : nullptr)
        popover->close();
}

void LinksEditorViewController::openURL(QObject*)
{
    // A text such as "httpx:y" passes this prefix test, but the scheme check below turns it away.
    if (!m_backedURL || !m_backedURL->startsWith(QLatin1String("http")))
        return;
    // StrictMode makes a text with invalid characters an invalid address instead of a corrected
    // one.
    const QUrl url(*m_backedURL, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return;
    platform::Workspace::openURL(url);
}

void LinksEditorViewController::showPopover(QWidget* anchor)
{
    QWidget* content = view();
    auto* popover = new QWidget(anchor ? anchor->window() : nullptr, Qt::Popup);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    platform::followAppearanceOf(popover, anchor);
    (new QVBoxLayout(popover))->addWidget(content);
    // The controller becomes the popup's child, so it is deleted with the popup when that closes.
    setParent(popover);
    popover->adjustSize();
    // Below the button, or above it where the screen ends.
    if (anchor)
        popover->move(platform::popupPosition(*anchor, popover->size(), platform::PopupSide::Below,
                                              platform::PopupAlignment::Leading, 0));
    popover->show();
    // Leaving the focused field ends editing, which stores the text and closes the popover.
    m_url->setFocus(Qt::PopupFocusReason);
}
