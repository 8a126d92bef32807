#include "collection/CategoryLabelTextField.h"

#include <QFocusEvent>
#include <QKeyEvent>

CategoryLabelTextField::CategoryLabelTextField(QWidget* parent)
    : QLineEdit(parent)
{
    setReadOnly(true);
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("background: transparent;"));
}

void CategoryLabelTextField::keyPressEvent(QKeyEvent* event)
{
    if (!isReadOnly()) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            Q_EMIT textDidEndEditing();
            return;
        case Qt::Key_Escape:
            event->accept();
            Q_EMIT cancelOperation();
            return;
        default:
            break;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void CategoryLabelTextField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Only a move within the window ends the edit; the field is made read-only before its
    // controller hands the focus on, so that hand-over ends nothing a second time.
    const bool leftTheWindow = event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    if (!isReadOnly() && !leftTheWindow)
        Q_EMIT textDidEndEditing();
}
