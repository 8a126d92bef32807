/*
 * Builds one row of the tags list: a colour spot, the name in a line edit and the count in a
 * label, laid out left to right. The name starts read-only and lets the mouse pass through.
 * beginEditingName opens it, and stopEditingName closes it again, whether the rename ends with
 * editingFinished or is cancelled with Esc. The cell holds its tag through a guarded pointer, so
 * objectValue returns null once that tag is destroyed.
 */
#include "inspectors/TagsTableCellView.h"

#include "inspectors/TagColorButton.h"
#include "model/Tag.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

TagsTableCellView::TagsTableCellView(QWidget* parent)
    : QWidget(parent)
    , m_name(new QLineEdit(this))
    , m_count(new QLabel(this))
    , m_color(new TagColorButton(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);
    m_color->setFixedSize(16, 16);
    m_color->setFocusPolicy(Qt::NoFocus);
    // The spot only shows the colour; clicks on it pass through to the list beneath.
    m_color->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_name->setFrame(false);
    m_name->setReadOnly(true);
    // Until a rename begins, clicks reach the list (selection, double click).
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_name->setFocusPolicy(Qt::NoFocus);
    m_name->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; }"));
    m_count->setTextFormat(Qt::PlainText);
    m_count->setStyleSheet(QStringLiteral("QLabel { background: transparent; color: rgba(255,255,255,180); }"));
    row->addWidget(m_color);
    row->addWidget(m_name, 1);
    row->addWidget(m_count);
    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        // After Esc has closed the field, the focus moving to the list emits editingFinished once
        // more; the read-only check keeps that cancelled rename from being reported as ended.
        if (m_name->isReadOnly())
            return;
        stopEditingName();
        Q_EMIT nameEditingDidEnd(this);
    });
    m_name->installEventFilter(this);
}

void TagsTableCellView::stopEditingName()
{
    m_name->setReadOnly(true);
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_name->setFocusPolicy(Qt::NoFocus);
}

bool TagsTableCellView::eventFilter(QObject* watched, QEvent* event)
{
    // Both the shortcut probe and the key press are watched: the probe claims Esc before a window
    // shortcut can take it, and the key press does the cancelling.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (watched != m_name || !key || m_name->isReadOnly() || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // Esc is the field's while it is being edited
        return true;
    }
    // Esc cancels the rename: the name as it was, and the list keeps its selection and the focus.
    stopEditingName();
    m_name->setText(m_nameBeforeEditing);
    m_name->setCursorPosition(0);
    // Walks up the parents to the nearest item view, the list that holds this cell, and hands the
    // focus back to it.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* list = qobject_cast<QAbstractItemView*>(up)) {
            list->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
    return true;
}

Tag* TagsTableCellView::objectValue() const
{
    return qobject_cast<Tag*>(m_tag.data());
}

void TagsTableCellView::setObjectValue(Tag* tag)
{
    m_tag = tag;
}

void TagsTableCellView::beginEditingName()
{
    // Kept so that Esc can put this text back.
    m_nameBeforeEditing = m_name->text();
    m_name->setReadOnly(false);
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_name->setFocusPolicy(Qt::StrongFocus);
    m_name->setFocus(Qt::OtherFocusReason);
    m_name->selectAll();
}
