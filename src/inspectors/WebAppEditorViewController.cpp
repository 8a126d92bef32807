/*
 * Runs the new web app form, which asks for a name, an address and an icon. Create is enabled only
 * while the name has at least three characters and the cleaned address is an http or https address
 * with a host. Each text change checks both again and shows a message naming what is wrong with
 * the address. Create hands the name, the cleaned address and the icon to the bound collection
 * controller, and closes the window once that call succeeds. The form's window controller, at the
 * end, makes a dialog window kept above its owner.
 */
#include "inspectors/WebAppEditorViewController.h"

#include "collection/ViewController.h"
#include "inspectors/EditorIconImageView.h"
#include "inspectors/FloatingPanel.h"
#include "inspectors/WebAppFormWindowController.h"
#include "platform/window/Window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextBoundaryFinder>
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
    // All four must hold: an http prefix, a strict parse, an http or https scheme and a host;
    // "https:foo" parses but fails for want of a host.
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return text.startsWith(QLatin1String("http"), Qt::CaseInsensitive) && url.isValid()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

namespace {

// Schemes and host names know no case: "HTTPS://Example.com" is stored as "https://example.com".
// The rest of the address (user, path, query) keeps its case.
QString withLowerCaseSchemeAndHost(const QString& address)
{
    const qsizetype colon = address.indexOf(u':');
    // No colon, or one at the very start, means there is no scheme to lower.
    if (colon <= 0)
        return address;
    const QString scheme = address.left(colon).toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return address;
    QString normalised = scheme + address.mid(colon);
    // A form such as "http:host" has no authority, so only its scheme is lowered.
    if (!normalised.mid(colon).startsWith(QLatin1String("://")))
        return normalised;
    const qsizetype authorityStart = colon + 3;
    qsizetype authorityEnd = normalised.size();
    // The authority ends at the first '/', '?' or '#' after the "//", or at the end of the text.
    for (const QChar end : { u'/', u'?', u'#' }) {
        const qsizetype found = normalised.indexOf(end, authorityStart);
        if (found >= 0 && found < authorityEnd)
            authorityEnd = found;
    }
    const qsizetype user = normalised.lastIndexOf(u'@', authorityEnd - 1);
    const qsizetype hostStart = user >= authorityStart ? user + 1 : authorityStart;
    normalised.replace(
        hostStart, authorityEnd - hostStart, normalised.mid(hostStart, authorityEnd - hostStart).toLower());
    return normalised;
}

} // namespace

QString WebAppEditorViewController::cleanedAddress(const QString& typed)
{
    QString cleaned;
    // The ends are trimmed first; each inner whitespace character becomes the percent codes of its
    // UTF-8 bytes, so a space becomes "%20".
    for (const QChar c : typed.trimmed()) {
        if (c.isSpace())
            cleaned += QString::fromLatin1(QString(c).toUtf8().toPercentEncoding());
        else
            cleaned += c;
    }
    return withLowerCaseSchemeAndHost(cleaned);
}

QString WebAppEditorViewController::addressProblem(const QString& typed)
{
    const QString address = cleanedAddress(typed);
    // An empty field is no problem yet: nothing is shown until something is typed.
    if (address.isEmpty() || isWebAddress(address))
        return QString();
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme();
    // The scheme is checked first, then the host; anything else that fails gets the general
    // message.
    if (!address.startsWith(QLatin1String("http"), Qt::CaseInsensitive)
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QStringLiteral("The address must begin with http:// or https://.");
    // A strict parse with no host, as in "http:/x", gets its own message.
    if (url.isValid() && url.host().isEmpty())
        return QStringLiteral("The address names no host.");
    return QStringLiteral("This is not a valid web address.");
}

namespace {

// Characters as a person counts them: an emoji or a letter with its accents counts once.
int characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // toNextBoundary returns -1 past the end, and each boundary after the start closes one
    // grapheme, so "e" followed by a combining accent counts 1, and an empty text counts 0.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace

void WebAppEditorViewController::controlTextDidChange()
{
    if (m_create)
        m_create->setEnabled(characterCount(m_name->text()) > 2 && isWebAddress(cleanedAddress(m_url->text())));
    // An empty address hides the message even though the button stays disabled.
    if (m_addressMessage) {
        const QString problem = addressProblem(m_url->text());
        m_addressMessage->setText(problem);
        m_addressMessage->setVisible(!problem.isEmpty());
    }
}

void WebAppEditorViewController::makeWebApp(QObject* sender)
{
    const QString name = m_name->text();
    const QString address = cleanedAddress(m_url->text());
    ::ViewController* owner = viewcontroller();
    // The button follows the texts; the address is checked again all the same.
    if (!owner || !isWebAddress(address))
        return;
    // When the collection refuses the new app the window stays open, so the texts can be changed.
    if (owner->newWebappWith(name, address, m_icon->image()))
        close(sender);
}

void WebAppEditorViewController::close(QObject*)
{
    // Before the view has loaded there is no window to close.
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
    m_icon->setObjectName(QStringLiteral("iconImageView"));
    m_icon->setDropHint(QStringLiteral("Drop a picture here"));
    form->addRow(QStringLiteral("Name:"), m_name);
    form->addRow(QStringLiteral("URL:"), m_url);
    m_addressMessage = new QLabel(root);
    m_addressMessage->setObjectName(QStringLiteral("addressMessage"));
    m_addressMessage->setTextFormat(Qt::PlainText);
    m_addressMessage->setWordWrap(true);
    m_addressMessage->hide();
    // The empty label keeps the message right under the address field, aligned with the fields.
    form->addRow(QString(), m_addressMessage);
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
    // Esc cancels, as in any dialog.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), root);
    // Goes through the Cancel button, so Esc and Cancel end in the same close.
    connect(escape, &QShortcut::activated, cancel, &QPushButton::click);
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
    // Starts disabled, since no textChanged fires for the empty fields and controlTextDidChange
    // has not yet run.
    m_create->setEnabled(false);
}

void WebAppEditorViewController::viewWillAppear()
{
    platform::Window* window = viewWindow();
    if (!window)
        return;
    window->setWindowTitle(QStringLiteral("New Web App"));
    window->setMenuBarVisible(false);
    // In front of the collection window (which floats above other windows), over its middle.
    window->setLevel(platform::Window::FloatingLevel);
    ::ViewController* owner = viewcontroller();
    QWidget* front = owner && owner->isViewLoaded() ? owner->view()->window() : nullptr;
    // Without a visible collection window, the form keeps whatever place its window already has.
    if (!front || !front->isVisible())
        return;
    window->adjustSize();
    const QRect over = front->geometry();
    // Centred across the collection window, with its top 120 below that window's top, or a quarter
    // of its height if that is less; over a window 400 high that is 100.
    window->move(over.center().x() - window->width() / 2, over.top() + qMin(120, over.height() / 4));
}

// --- the form's window

void WebAppFormWindowController::loadWindow()
{
    // A dialog with no parent widget; setOwnerWindow keeps it above the collection window instead.
    setWindow(new platform::Window(nullptr, Qt::Dialog));
}

void WebAppFormWindowController::setOwnerWindow(QWidget* owner)
{
    keepAboveOwner(window(), owner);
}
