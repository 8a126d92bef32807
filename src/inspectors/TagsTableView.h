#pragma once
// The tags panel's list: one row per shown tag. It turns Return, double clicks, its context menu
// (rename, delete, a colour row) and Esc into the panel's operations, and remembers the row a
// context menu was opened on for the one action chosen from it.
#include <QPointer>
#include <QTableWidget>

class TagsPanelViewController;

class TagsTableView : public QTableWidget {
    Q_OBJECT
public:
    explicit TagsTableView(QWidget* parent = nullptr);

    TagsPanelViewController* delegate() const { return m_delegate; }
    void setDelegate(TagsPanelViewController* delegate) { m_delegate = delegate; }

    bool isFiltered = false;
    // The row under the pointer when the context menu opened; -1: none.
    int highlightedRowIndex = -1;
    // The recorded row, else the first selected row, else -1; reading it forgets the record.
    int activeRowIndex();
    QList<int> selectedRows() const;

    // Asks the delegate again for the number of rows and each row's view.
    void reloadData();

    Q_INVOKABLE void editTagName(QObject* sender);
    Q_INVOKABLE void performDelete(QObject* sender);
    Q_INVOKABLE void changeTagColor(QObject* sender);

    // Records the row at `pos` (viewport coordinates) and shows the context menu there.
    void showContextMenu(const QPoint& pos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QPointer<TagsPanelViewController> m_delegate;
    QPointer<class QMenu> m_menu;
};
