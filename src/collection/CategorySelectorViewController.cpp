/*
 * Builds the category selector popup's list from three classes. A cell widget holds an icon, a
 * title, a count and an optional separator edge. A QTableWidget subclass turns Return, clicks,
 * Space and Esc into choices. A controller fills the table from the collection window's
 * categories. The table reaches its controller through a "delegate" property set in loadView. When
 * the popup appears, the controller finds the first special row, rebuilds every cell, then centres
 * and focuses the window; choosing a row switches the collection window and hides the popup.
 */
#include "collection/CategorySelectorViewController.h"

#include "collection/CategorySelectorWindow.h"
#include "collection/ViewController.h"
#include "kit/Constants.h"
#include "kit/ImageExtensions.h"
#include "kit/Utility.h"
#include "model/Category.h"
#include "platform/window/Window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int rowHeight = 35;
constexpr int separatorRowHeight = 40;
constexpr int iconPixels = 22;
// The category with exactly this name is shown under RunningAppsTitle, with no count and a tinted
// icon.
const QString runningAppsName = QStringLiteral("RunningApps");
// The running-applications category's icon is tinted green in the list.
constexpr platform::Color runningAppsTint = platform::Color::rgb(0.527, 0.737, 0.0);

} // namespace

// --- cell

CategorySelectorTableCellView::CategorySelectorTableCellView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(Identifier);
    auto* row = new QHBoxLayout(this);
    // 14 px side margins; the title takes stretch 1, which pushes the count against the right
    // edge.
    row->setContentsMargins(14, 0, 14, 0);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(iconPixels, iconPixels);
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_count = new QLabel(this);
    m_count->setTextFormat(Qt::PlainText);
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_icon);
    row->addWidget(m_title, 1);
    row->addWidget(m_count);
}

void CategorySelectorTableCellView::setLine(Line line)
{
    // Setting the same line again skips the repaint.
    if (m_line == line)
        return;
    m_line = line;
    update();
}

void CategorySelectorTableCellView::paintEvent(QPaintEvent*)
{
    if (m_line == Line::None)
        return;
    // The two halves of the separator: light along the top of the first special row, dark along
    // the bottom of the row above it.
    QPainter painter(this);
    const bool top = m_line == Line::Top;
    painter.setPen(top ? QColor::fromRgbF(0.4f, 0.4f, 0.4f, 0.5f) : QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.5f));
    // Top lines use the first pixel row and bottom lines the last, so the dark half at the bottom
    // of row separator-1 and the light half at the top of row separator meet across the row
    // boundary.
    const int y = top ? 0 : height() - 1;
    painter.drawLine(0, y, 400, y);
}

// --- table

CategorySelectorTableView::CategorySelectorTableView(QWidget* parent)
    : QTableWidget(parent)
{
    setColumnCount(1);
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QTableWidget { background: transparent; }"));
}

CategorySelectorWindow* CategorySelectorTableView::theWindow() const
{
    return qobject_cast<CategorySelectorWindow*>(window());
}

void CategorySelectorTableView::selectCategory()
{
    // A row counts only when it is both current and selected; a current index with nothing
    // selected, as after the clearSelection in reloadData, chooses nothing.
    const int row = currentIndex().isValid() && selectionModel()->isRowSelected(currentRow(), QModelIndex())
                        ? currentRow()
                        : -1;
    if (row < 0)
        return;
    // Without the "delegate" property, or with an object of another type in it, nothing is chosen.
    if (auto* controller = qobject_cast<CategorySelectorViewController*>(property("delegate").value<QObject*>()))
        controller->selectCategoryAt(row);
}

void CategorySelectorTableView::cancelOperation()
{
    // Only a top-level window other than the table itself is hidden.
    if (QWidget* top = window(); top && top != this)
        static_cast<platform::Window*>(top)->orderOut(nullptr);
}

void CategorySelectorTableView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        selectCategory();
        event->accept();
        return;
    case Qt::Key_Space: {
        const bool selected = currentIndex().isValid() && selectionModel()->isRowSelected(currentRow(), QModelIndex());
        // Worked example: with 5 rows and row 4 selected, next is 5 and wraps to 0; with nothing
        // selected, next starts at 0.
        int next = selected ? currentRow() + 1 : 0;
        if (next >= rowCount())
            next = 0;
        // An empty table selects nothing, but the key is still accepted.
        if (rowCount() > 0) {
            selectRow(next);
            scrollTo(model()->index(next, 0));
        }
        event->accept();
        return;
    }
    case Qt::Key_Escape:
        cancelOperation();
        event->accept();
        return;
    default:
        QTableWidget::keyPressEvent(event);
    }
}

void CategorySelectorTableView::mousePressEvent(QMouseEvent* event)
{
    // The base handler runs first, so the click has moved the current row and the selection before
    // selectCategory reads them.
    QTableWidget::mousePressEvent(event);
    selectCategory(); // a single click chooses
}

// --- controller

CategorySelectorViewController::CategorySelectorViewController(QObject* parent)
    : platform::ViewController(parent)
{
}

::ViewController* CategorySelectorViewController::vc() const
{
    // m_vc is a QPointer, so vc() becomes null once the collection controller is destroyed, and
    // every lookup below then reports no rows.
    return qobject_cast<::ViewController*>(m_vc.data());
}

void CategorySelectorViewController::setVc(::ViewController* controller)
{
    m_vc = controller;
}

void CategorySelectorViewController::loadView()
{
    auto* root = new QWidget;
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 20, 0, 20);
    m_tableView = new CategorySelectorTableView(root);
    // A 1 by 1 minimum lets the table fit inside the popup's thin starting strip.
    m_tableView->setMinimumSize(1, 1); // the popup starts as a thin strip
    m_tableView->setProperty("delegate", QVariant::fromValue<QObject*>(this));
    column->addWidget(m_tableView);
    setView(root);
}

Category* CategorySelectorViewController::categoryAt(int row) const
{
    ::ViewController* controller = vc();
    // Null for a missing controller, missing categories or an out-of-range row; configureCell then
    // sets only the line.
    if (!controller || !controller->categories() || row < 0 || row >= controller->categories()->size())
        return nullptr;
    return controller->categories()->at(row);
}

int CategorySelectorViewController::numberOfRows() const
{
    ::ViewController* controller = vc();
    return controller && controller->categories() ? int(controller->categories()->size()) : 0;
}

int CategorySelectorViewController::heightOfRow(int row) const
{
    const int separator = m_specialCategorySeparatorRow;
    // Worked example: with the separator at 4, rows 3 and 4 are 40 px and all others 35; with -1,
    // every row is 35.
    const bool besideSeparator = separator >= 0 && (row == separator || row == separator - 1);
    return besideSeparator ? separatorRowHeight : rowHeight;
}

void CategorySelectorViewController::configureCell(CategorySelectorTableCellView* cell, int row) const
{
    const int separator = m_specialCategorySeparatorRow;
    using Line = CategorySelectorTableCellView::Line;
    cell->setLine(separator >= 0 && row == separator ? Line::Top
                  : separator >= 0 && row == separator - 1 ? Line::Bottom
                                                           : Line::None);
    Category* category = categoryAt(row);
    if (!category)
        return;
    const bool running = category->name() == runningAppsName;
    const QString name = category->name();
    // Running apps get their own title; an empty name gets a placeholder text; any other category
    // shows its name.
    cell->titleLabel()->setText(running ? RunningAppsTitle() : name.isEmpty() ? QStringLiteral("Unknow") : name);
    cell->appsCountLabel()->setText(running ? QString() : QString::number(category->apps().count()));
    platform::Image icon = Utility::shared().iconForCat(category->icon(), name, category->isSpecial());
    if (running)
        icon = kit::imageWithTintColor(icon, runningAppsTint);
    // The icon is rendered at device pixels, so at ratio 2 it becomes a 44 by 44 image tagged with
    // ratio 2; it shows at 22 logical pixels and stays sharp.
    const qreal ratio = cell->devicePixelRatioF();
    QPixmap pixmap = QPixmap::fromImage(icon.toQImage(QSize(iconPixels, iconPixels) * ratio));
    pixmap.setDevicePixelRatio(ratio);
    cell->iconImageView()->setPixmap(pixmap);
}

void CategorySelectorViewController::reloadData()
{
    if (!m_tableView)
        return;
    m_tableView->clearSelection();
    // Dropping to zero rows first removes every old row with its cell widget before the new ones
    // are made.
    m_tableView->setRowCount(0);
    const int rows = numberOfRows();
    m_tableView->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        auto* cell = new CategorySelectorTableCellView;
        configureCell(cell, row);
        m_tableView->setCellWidget(row, 0, cell);
        // heightOfRow reads m_specialCategorySeparatorRow, so that must be set before this runs,
        // as viewDidAppear does.
        m_tableView->setRowHeight(row, heightOfRow(row));
    }
}

int CategorySelectorViewController::firstSpecialRow() const
{
    if (::ViewController* controller = vc(); controller && controller->categories()) {
        const QList<Category*>& list = *controller->categories();
        // Null entries are skipped and the first special category wins; one separator assumes the
        // special ones come after the others.
        for (int i = 0; i < list.size(); ++i)
            if (list.at(i) && list.at(i)->isSpecial())
                return i;
    }
    return -1;
}

int CategorySelectorViewController::listHeight() const
{
    // The rows beside the separator are taller: counted as they are, whether the list has
    // appeared yet or not.
    const int rows = numberOfRows();
    const int separator = firstSpecialRow();
    int height = rows * rowHeight;
    // Worked example: 8 rows with separator 5 give 8*35 + 2*5 = 290; with separator 0 there is no
    // row above it, so 285; with no special category, 280.
    if (separator >= 0)
        height += (separator > 0 ? 2 : 1) * (separatorRowHeight - rowHeight);
    return height;
}

void CategorySelectorViewController::viewDidAppear()
{
    // This is set before the rebuild because configureCell and heightOfRow both read it; view()
    // loads the table, since reloadData returns early without one.
    m_specialCategorySeparatorRow = firstSpecialRow();
    view(); // the table exists
    reloadData();
    if (platform::Window* window = viewWindow()) {
        window->center();
        window->makeKeyAndOrderFront(nullptr);
        // Focus goes to the table so that Return, Space and Esc reach its keyPressEvent.
        window->makeFirstResponder(m_tableView);
    }
}

void CategorySelectorViewController::selectCategoryAt(int row)
{
    if (::ViewController* controller = vc())
        controller->switchToCategoryWithId(row);
    if (platform::Window* window = viewWindow())
        window->orderOut(nullptr);
}
