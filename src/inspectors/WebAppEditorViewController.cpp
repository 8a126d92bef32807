#include "inspectors/WebAppEditorViewController.h"

#include "collection/ViewController.h"
#include "inspectors/EditorIconImageView.h"
#include "inspectors/FloatingPanel.h"
#include "inspectors/WebAppFormWindowController.h"
#include "platform/window/Window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

::ViewController* WebAppEditorViewController::viewcontroller() const
{
    return qobject_cast<::ViewController*>(m_viewcontroller.data());
}

void WebAppEditorViewController::setViewcontroller(::ViewController* controller)
{
    m_viewcontroller = controller;
}

bool WebAppEditorViewController::isWebAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    return text.startsWith(QLatin1String("http")) && url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

void WebAppEditorViewController::controlTextDidChange()
{
    if (m_create)
        m_create->setEnabled(m_name->text().size() > 2 && isWebAddress(m_url->text()));
}

void WebAppEditorViewController::makeWebApp(QObject* sender)
{
    const QString name = m_name->text();
    const QString address = m_url->text();
    ::ViewController* owner = viewcontroller();
    // The button follows the texts; the address is checked again all the same.
    if (!owner || !isWebAddress(address))
        return;
    if (owner->newWebappWith(name, address, m_icon->image()))
        close(sender);
}

void WebAppEditorViewController::close(QObject*)
{
    if (QWidget* window = isViewLoaded() ? view()->window() : nullptr)
        window->close();
}

void WebAppEditorViewController::loadView()
{
    auto* root = new QWidget;
    root->setMinimumWidth(380);
    auto* column = new QVBoxLayout(root);
    auto* form = new QFormLayout;
    m_name = new QLineEdit(root);
    m_name->setObjectName(QStringLiteral("nameTextField"));
    m_url = new QLineEdit(root);
    m_url->setObjectName(QStringLiteral("urlTextField"));
    m_url->setPlaceholderText(QStringLiteral("https://"));
    m_icon = new EditorIconImageView(root);
    form->addRow(QStringLiteral("Name:"), m_name);
    form->addRow(QStringLiteral("URL:"), m_url);
    form->addRow(QStringLiteral("Icon:"), m_icon);
    column->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), root);
    m_create = new QPushButton(QStringLiteral("Create"), root);
    m_create->setObjectName(QStringLiteral("createButton"));
    m_create->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_create);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, [this] { close(nullptr); });
    connect(m_create, &QPushButton::clicked, this, [this] { makeWebApp(m_create); });
    connect(m_name, &QLineEdit::textChanged, this, &WebAppEditorViewController::controlTextDidChange);
    connect(m_url, &QLineEdit::textChanged, this, &WebAppEditorViewController::controlTextDidChange);
    // Return in either field presses the create button, as in a dialog.
    for (QLineEdit* field : {m_name, m_url})
        connect(field, &QLineEdit::returnPressed, m_create, &QPushButton::click);
    setView(root);
}

void WebAppEditorViewController::viewDidLoad()
{
    m_create->setEnabled(false);
}

// --- the form's window

void WebAppFormWindowController::loadWindow()
{
    setWindow(new platform::Window(nullptr, Qt::Dialog));
}

void WebAppFormWindowController::windowDidLoad()
{
    platform::WindowController::windowDidLoad();
    if (platform::Window* form = window()) {
        form->setWindowTitle(QStringLiteral("New Web App"));
        form->setMenuBarVisible(false);
    }
}

void WebAppFormWindowController::setOwnerWindow(QWidget* owner)
{
    keepAboveOwner(window(), owner);
}
