/*
 * A QLineEdit that shows a category name read-only and becomes an editor when it is made writable;
 * each event handler branches on the read-only state. While editable, Return or Enter and a focus
 * move within the window emit the end signal, Esc emits the cancel signal, and mouse events go to
 * QLineEdit. While read-only, a press arms a flag, any move with a button held disarms it, and a
 * release emits the selector request only if the flag is still armed. The width follows the text
 * through sizeHint, which is recomputed on text, font and read-only changes.
 */
#include "collection/CategoryLabelTextField.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>

CategoryLabelTextField::CategoryLabelTextField(QWidget* parent)
    : QLineEdit(parent)
{
    setReadOnly(true);
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("background: transparent;"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A text change makes the layout ask for sizeHint again, so the width tracks the name as it is
    // typed.
    connect(this, &QLineEdit::textChanged, this, &QWidget::updateGeometry);
}

QSize CategoryLabelTextField::sizeHint() const
{
    const QSize base = QLineEdit::sizeHint();
    // Worked example: text 60 px wide gives a hint 68 px wide while read-only and 100 px while
    // editable; the height stays QLineEdit's own.
    const int room = isReadOnly() ? 8 : 40;
    return {fontMetrics().horizontalAdvance(text()) + room, base.height()};
}

void CategoryLabelTextField::keyPressEvent(QKeyEvent* event)
{
    // Keys are only taken over while editable; in read-only mode every key goes to QLineEdit
    // unchanged.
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
    // The base handler runs first, so the line edit finishes its own focus-out work before the
    // signal fires.
    QLineEdit::focusOutEvent(event);
    // Only a move within the window ends the edit; the field is made read-only before its
    // controller hands the focus on, so that hand-over ends nothing a second time.
    const bool leftTheWindow = event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    if (!isReadOnly() && !leftTheWindow)
        Q_EMIT textDidEndEditing();
}

void CategoryLabelTextField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        m_alpha.paletteChanged();
    if (event->type() == QEvent::ReadOnlyChange || event->type() == QEvent::FontChange)
        updateGeometry(); // the room to type comes and goes with editing
}

void CategoryLabelTextField::mousePressEvent(QMouseEvent* event)
{
    if (!isReadOnly()) {
        QLineEdit::mousePressEvent(event);
        return;
    }
    // A press only arms the flag; the request waits for the release, so pressing and then dragging
    // opens nothing.
    m_canOpenCategorySelector = true;
    event->accept();
}

void CategoryLabelTextField::mouseMoveEvent(QMouseEvent* event)
{
    if (!isReadOnly()) {
        QLineEdit::mouseMoveEvent(event);
        return;
    }
    if (event->buttons() != Qt::NoButton)
        m_canOpenCategorySelector = false; // a drag, not a click
    event->accept();
}

void CategoryLabelTextField::mouseReleaseEvent(QMouseEvent* event)
{
    if (!isReadOnly()) {
        QLineEdit::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (m_canOpenCategorySelector) {
        // The flag is cleared before the signal, so one click gives at most one request, even if a
        // handler re-enters.
        m_canOpenCategorySelector = false;
        Q_EMIT openCategorySelectorRequested();
    }
}
