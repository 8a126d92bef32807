#include "inspectors/EditorView.h"

#include <QKeyEvent>
#include <QMouseEvent>

EditorView::EditorView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("EditorView"));
}

void EditorView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    // The click is the editor's: passed on, it would start moving the window, and the window
    // manager's move takes the keyboard from the window.
    event->accept();
}

void EditorView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)
        return;
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT escapePressed();
        return;
    }
    QWidget::keyPressEvent(event);
}

void EditorView::keyReleaseEvent(QKeyEvent* event)
{
    Q_EMIT keyReleased(event);
    QWidget::keyReleaseEvent(event);
}
