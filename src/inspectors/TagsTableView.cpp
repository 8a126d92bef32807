/*
 * Shows the tags panel's rows as cell widgets in a single-column table and turns keys, double
 * clicks and the context menu into calls on its delegate, the panel controller. The row an action
 * targets comes from activeRowIndex: the row recorded when the context menu opened, else the first
 * selected row. Each read clears the record, so it serves a single action. Rename, delete and the
 * context menu do nothing while versions are being browsed. After a delete or any other change,
 * reloadData asks the delegate for every row again.
 */
#include "inspectors/TagsTableView.h"

#include "inspectors/TagColorButton.h"
#include "inspectors/TagColorControlView.h"
#include "inspectors/TagsPanelViewController.h"
#include "inspectors/TagsTableCellView.h"
#include "kit/Utility.h"
#include "platform/window/Window.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QWidgetAction>

TagsTableView::TagsTableView(QWidget* parent)
    : QTableWidget(parent)
{
    setColumnCount(1);
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setStyleSheet(QStringLiteral("QTableWidget { background: rgba(0,0,0,51); gridline-color: rgb(51,51,51); }"));
}

int TagsTableView::activeRowIndex()
{
    int row = highlightedRowIndex;
    if (row == -1) {
        const QList<int> rows = selectedRows();
        row = rows.isEmpty() ? -1 : rows.first();
    }
    // Cleared on every read. Example: the menu opened on row 4 while row 1 is selected; Rename
    // edits row 4, and a later Return edits row 1.
    highlightedRowIndex = -1;
    return row;
}

QList<int> TagsTableView::selectedRows() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    // The selection model gives rows in the order they were selected; the sort makes them
    // ascending, so first() is the topmost.
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TagsTableView::reloadData()
{
    // Rebuilding is no choice of the user's: the panel hears no selection change from it.
    QSignalBlocker blocker(selectionModel());
    // Read before the rebuild so it can be restored afterwards. Rows past the new end are dropped:
    // with rows 2 and 5 selected and 4 rows left, only row 2 is selected again.
    const QList<int> selected = selectedRows();
    clearContents();
    const int rows = m_delegate ? m_delegate->numberOfRows() : 0;
    setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        // Each rebuild takes fresh cell widgets from the delegate, and the table owns them from
        // then on.
        setCellWidget(row, 0, m_delegate->viewForRow(row));
        setRowHeight(row, int(m_delegate->heightOfRow(row)));
    }
    for (int row : selected) {
        if (row < rows)
            selectionModel()->select(model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void TagsTableView::editTagName(QObject*)
{
    if (Utility::shared().browsingVersions())
        return;
    const int row = activeRowIndex();
    if (row >= 0 && m_delegate)
        m_delegate->editRow(row);
}

void TagsTableView::performDelete(QObject*)
{
    if (Utility::shared().browsingVersions())
        return;
    const int active = activeRowIndex();
    QList<int> rows = selectedRows();
    // With one row selected or none, the active row is used, so a right click on an unselected row
    // deletes that row; with two or more selected, all of them go.
    if (rows.size() < 2)
        rows = {active};
    // An active row of -1 (nothing selected and nothing recorded) ends the delete here.
    if (rows.isEmpty() || rows.first() < 0 || !m_delegate)
        return;
    m_delegate->deleteRows(rows);
    // The panel already dropped these rows from its list; the display follows. Nothing stays
    // selected, so a second Delete does not take the row that moved up into the gap.
    {
        QSignalBlocker blocker(selectionModel());
        clearSelection();
    }
    reloadData();
}

void TagsTableView::changeTagColor(QObject* sender)
{
    const int row = activeRowIndex();
    if (row < 0)
        return;
    // Only a TagColorButton carries a colour; its tag() is the colour index passed on to colorRow.
    if (auto* button = qobject_cast<TagColorButton*>(sender)) {
        if (m_delegate)
            m_delegate->colorRow(row, button->tag());
    }
    // Closes the context menu the colour was picked from, if that menu is still open.
    if (m_menu)
        m_menu->close();
}

void TagsTableView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        editTagName(nullptr);
        return;
    case Qt::Key_Space:
        return;
    // Each press steps back one level: first the selection goes, then the colour filter, then the
    // panel itself hides.
    case Qt::Key_Escape:
        if (!selectedRows().isEmpty())
            clearSelection();
        else if (isFiltered && m_delegate)
            m_delegate->filterByColor(nullptr);
        else if (QWidget* top = window())
            top->hide();
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        performDelete(nullptr);
        return;
    default:
        QTableWidget::keyPressEvent(event);
    }
}

void TagsTableView::mousePressEvent(QMouseEvent* event)
{
    // A right click only records its row for the context menu: the selection (and with it the
    // search it started) stays as it was.
    if (event->button() == Qt::RightButton) {
        // Takes the focus so that keys after the menu reach the list, while skipping the table's
        // own press handling, which would change the selection.
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTableWidget::mousePressEvent(event);
}

void TagsTableView::mouseReleaseEvent(QMouseEvent* event)
{
    // The matching release is swallowed as well, so the table never handles half of a right click.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTableWidget::mouseReleaseEvent(event);
}

void TagsTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The press before it has already selected the clicked row, so editTagName finds that row when
    // no menu record is pending.
    QTableWidget::mouseDoubleClickEvent(event);
    editTagName(nullptr);
}

void TagsTableView::contextMenuEvent(QContextMenuEvent* event)
{
    showContextMenu(event->pos());
}

void TagsTableView::showContextMenu(const QPoint& pos)
{
    if (Utility::shared().browsingVersions())
        return;
    // rowAt gives -1 below the last row; the actions then fall back to the selection.
    highlightedRowIndex = rowAt(pos.y());
    QMenu menu(this);
    // The guarded pointer becomes null once the stack menu is destroyed at the end of this method.
    m_menu = &menu;
    // Set by every choice that uses the recorded row, so the record is cleared only when the menu
    // is dismissed.
    bool chosen = false;
    menu.addAction(QStringLiteral("Rename"), this, [this, &chosen] {
        chosen = true;
        editTagName(nullptr);
    });
    menu.addAction(QStringLiteral("Delete"), this, [this, &chosen] {
        chosen = true;
        performDelete(nullptr);
    });
    menu.addSeparator();
    auto* colors = new TagColorControlView;
    colors->setObjectName(QStringLiteral("tagColorSelector"));
    colors->setTarget(this, QStringLiteral("changeTagColor"));
    colors->layout();
    // A colour pick marks the choice here, so the recorded row stays for changeTagColor to read.
    connect(colors, &TagColorControlView::actionQueued, this, [&chosen] { chosen = true; });
    auto* colorItem = new QWidgetAction(&menu);
    colorItem->setDefaultWidget(colors);
    menu.addAction(colorItem);
    // Blocks until the menu closes; a chosen Rename or Delete has already run when it returns.
    menu.exec(viewport()->mapToGlobal(pos));
    // A menu dismissed without a choice leaves no recorded row behind.
    if (!chosen)
        highlightedRowIndex = -1;
}
