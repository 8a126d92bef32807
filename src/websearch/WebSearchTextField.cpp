/*
 * Gives the search field its flat look on the dark plate and its key handling. Esc is swallowed
 * and reported only as cancelRequested, while a command key is reported through commandIssued and
 * then still handled by QLineEdit, so arrows, Return and deletion keep working. The field starts
 * out refusing the focus, and setRefusesFirstResponder keeps that flag and the Qt focus policy in
 * step.
 */
#include "websearch/WebSearchTextField.h"

#include <QAction>
#include <QIcon>
#include <QKeyEvent>

namespace {

// Keys that edit or move rather than type a character.
bool isCommandKey(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        // Any other key counts as a command only with Control held, so Ctrl+V is announced while
        // plain letters are not.
        return event->modifiers().testFlag(Qt::ControlModifier);
    }
}

} // namespace

WebSearchTextField::WebSearchTextField(QWidget* parent)
    : QLineEdit(parent)
{
    setObjectName(QStringLiteral("webSearchField"));
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: #f2f2f2; "
                                 "selection-background-color: #3d6fb4; font-size: 22px; }"));
    const QIcon magnifier = QIcon::fromTheme(QStringLiteral("edit-find-symbolic"),
                                             QIcon::fromTheme(QStringLiteral("edit-find")));
    m_recents = addAction(magnifier, QLineEdit::LeadingPosition);
    m_recents->setToolTip(QStringLiteral("Recents"));
    connect(m_recents, &QAction::triggered, this, &WebSearchTextField::recentsRequested);
    // The field starts unfocusable; its controller lifts the refusal once the window is up.
    setRefusesFirstResponder(true);
}

void WebSearchTextField::setRefusesFirstResponder(bool refuses)
{
    m_refuses = refuses;
    setFocusPolicy(refuses ? Qt::NoFocus : Qt::StrongFocus);
}

void WebSearchTextField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT cancelRequested();
        event->accept();
        return;
    }
    // Announced before the base class acts, so listeners see the command before any textEdited
    // that the same key emits.
    if (isCommandKey(event))
        Q_EMIT commandIssued();
    QLineEdit::keyPressEvent(event);
}
