#pragma once
// The category selector popup's list: the categories of one collection window with their icons
// and app counts, classic ones first and special ones after a separator line (drawn by the two
// rows around it, no row of its own). Return or a click switches the collection window to the
// chosen category and closes the popup; Space walks down the list and wraps; Esc closes it.
// Row n is the collection's category n, as in the category menus.
#include "platform/window/ViewController.h"

#include <QLabel>
#include <QPointer>
#include <QTableWidget>
#include <QWidget>

class Category;
class CategorySelectorWindow;
class ViewController;

// One row: icon, title and app count; the rows around the special categories' start draw the
// separator line along one edge.
class CategorySelectorTableCellView : public QWidget {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("CategoriesTableViewCell");
    enum class Line { None, Top, Bottom };

    explicit CategorySelectorTableCellView(QWidget* parent = nullptr);
    QLabel* iconImageView() const { return m_icon; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* appsCountLabel() const { return m_count; }
    Line line() const { return m_line; }
    void setLine(Line line);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QLabel> m_icon;
    QPointer<QLabel> m_title;
    QPointer<QLabel> m_count;
    Line m_line = Line::None;
};

class CategorySelectorTableView : public QTableWidget {
    Q_OBJECT
public:
    explicit CategorySelectorTableView(QWidget* parent = nullptr);
    // Its window when that is the popup's.
    CategorySelectorWindow* theWindow() const;
    // Chooses the selected row, if any (the table's action).
    void selectCategory();
    // Esc: the popup closes.
    void cancelOperation();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

class CategorySelectorViewController : public platform::ViewController {
    Q_OBJECT
public:
    static inline const QString SceneIdentifier = QStringLiteral("CategorySelectorViewController");
    explicit CategorySelectorViewController(QObject* parent = nullptr);

    // The collection window whose categories are listed.
    ::ViewController* vc() const;
    void setVc(::ViewController* controller);
    // The row of the first special category; -1 when there is none.
    int specialCategorySeparatorRow() const { return m_specialCategorySeparatorRow; }
    CategorySelectorTableView* tableView() const { return m_tableView; }

    int numberOfRows() const;
    // 40 points for the first special category's row and the row above it, 35 for the others.
    int heightOfRow(int row) const;
    // The height of all rows together.
    int listHeight() const;
    // Fills a row's cell from its category.
    void configureCell(CategorySelectorTableCellView* cell, int row) const;
    bool shouldSelectRow(int) const { return true; }
    // Switches the collection window to the category of `row` and closes the popup (without a
    // collection window only the popup closes).
    void selectCategoryAt(int row);
    // Reads the categories again and rebuilds the rows.
    void reloadData();

protected:
    void loadView() override;
    void viewDidAppear() override;

private:
    Category* categoryAt(int row) const;
    int firstSpecialRow() const;

    QPointer<QObject> m_vc;
    int m_specialCategorySeparatorRow = -1;
    QPointer<CategorySelectorTableView> m_tableView;
};
