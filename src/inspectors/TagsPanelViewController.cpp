/*
 * Lists the tags of a managed object context in a dark panel, showing colours and app counts, and
 * lets them be sorted, filtered by colour, renamed, recoloured and deleted. Fetches go into m_tags
 * sorted by name; a colour filter keeps a saved full list in m_filteredTags and shows a subset.
 * Edits are named on the bound collection window's undo manager (else the context's) and saved to
 * that window's document at once. Context change notifications drop deleted tags, refetch on
 * insertion and redraw on update. The expected call order is setManagedObjectContext,
 * setViewcontroller, then fetchTags.
 */
#include "inspectors/TagsPanelViewController.h"

#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "inspectors/TagColorButton.h"
#include "inspectors/TagColorControlView.h"
#include "inspectors/TagsTableCellView.h"
#include "inspectors/TagsTableView.h"
#include "kit/Constants.h"
#include "kit/ReadableColors.h"
#include "kit/ReadableScrollBars.h"
#include "kit/Utility.h"
#include "platform/window/Appearance.h"
#include "model/Document.h"
#include "model/Tag.h"
#include "platform/document/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/SortDescriptor.h"
#include "platform/window/Window.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

namespace {

int appCount(const Tag* tag)
{
    // This count feeds the count column, count sorting, and whether selecting a tag searches.
    return tag->apps().count();
}

} // namespace

TagsPanelViewController::TagsPanelViewController(QObject* parent)
    : platform::ViewController(parent)
{
}

TagsPanelViewController::~TagsPanelViewController()
{
    // The observation is removed along with the panel, so no later notification reaches it.
    if (m_observer)
        platform::NotificationCenter::defaultCenter().removeObserver(*m_observer);
}

platform::ManagedObjectContext* TagsPanelViewController::managedObjectContext() const
{
    return m_context.data();
}

void TagsPanelViewController::setManagedObjectContext(platform::ManagedObjectContext* context)
{
    // Only a different context drops the filter and both lists; setting the same context again
    // keeps what is shown.
    if (m_context != context && m_filtered)
        clearFilter();
    if (m_context != context) {
        m_tags.clear();
        if (m_filteredTags)
            m_filteredTags = QList<Tag*>();
    }
    m_context = context;
    // Before the view loads, observation waits for viewDidLoad, which starts it.
    if (isViewLoaded())
        observeContext();
}

::ViewController* TagsPanelViewController::viewcontroller() const
{
    return qobject_cast<::ViewController*>(m_viewcontroller.data());
}

void TagsPanelViewController::setViewcontroller(::ViewController* controller)
{
    // Once the panel serves another window, the previous owner's closing must no longer clear it.
    disconnect(m_viewcontrollerGone);
    m_viewcontroller = controller;
    // Undo in the panel undoes in the bound collection.
    if (platform::Window* window = viewWindow())
        window->setUndoManager(controller ? controller->undoManager() : nullptr);
    if (!controller)
        return;
    // The panel shows nothing of a collection that closed.
    m_viewcontrollerGone = connect(controller, &QObject::destroyed, this, [this] {
        // The window hides and both lists and the filter empty, but the context is kept.
        if (platform::Window* window = viewWindow())
            window->orderOut(nullptr);
        m_tags.clear();
        m_filteredTags = QList<Tag*>();
        m_filtered = false;
        reloadList();
    });
}

TagsTableView* TagsPanelViewController::tagsTableView() const
{
    return m_table.data();
}

QLabel* TagsPanelViewController::tagsSubtitle() const
{
    return m_subtitle.data();
}

QString TagsPanelViewController::subtitle() const
{
    // The count is of the shown list, so a filter showing 3 of 10 tags reads "3 Tags".
    return QStringLiteral("%1 Tags").arg(m_tags.size());
}

void TagsPanelViewController::setTags(const QList<Tag*>& tags)
{
    m_tags = tags;
    // Only the count line updates here; the table waits for reloadList.
    if (m_subtitle)
        m_subtitle->setText(subtitle());
}

void TagsPanelViewController::reloadList()
{
    if (m_subtitle)
        m_subtitle->setText(subtitle());
    if (m_table)
        m_table->reloadData();
}

void TagsPanelViewController::fetchTags()
{
    if (!m_context)
        return;
    platform::FetchRequest request = Tag::fetchRequest();
    request.sortDescriptors = {
        platform::SortDescriptor(QStringLiteral("name"), true, platform::SortDescriptor::LocalizedStandard)};
    QString error;
    const auto fetched = m_context->fetch<Tag>(request, &error);
    // On failure the message goes to standard error and the shown list stays as it was.
    if (!fetched) {
        std::fprintf(stderr, "Failed to fetch tags: %s\n", qPrintable(error));
        return;
    }
    setTags(*fetched);
    reloadList();
}

void TagsPanelViewController::sortByName(QObject*)
{
    // Lower-cased NFC names by code point (not by UTF-16 unit: characters above U+FFFF come
    // after U+E000-U+FFFF), each key made once.
    QHash<const Tag*, QList<uint>> keys;
    for (const Tag* tag : std::as_const(m_tags))
        keys.insert(tag, tag->name().toLower().normalized(QString::NormalizationForm_C).toUcs4());
    // QList<uint> compares element by element, so "ab" comes before "abc", and "B" ties with "b"
    // after lower-casing.
    std::sort(m_tags.begin(), m_tags.end(), [&](const Tag* a, const Tag* b) { return keys.value(a) < keys.value(b); });
    // Rows have moved, so no row stays highlighted.
    if (m_table)
        m_table->highlightedRowIndex = -1;
    reloadList();
}

void TagsPanelViewController::sortByCount(QObject*)
{
    // Tags with the fewest apps come first; std::sort keeps no order among tags with equal counts.
    std::sort(m_tags.begin(), m_tags.end(), [](const Tag* a, const Tag* b) { return appCount(a) < appCount(b); });
    if (m_table)
        m_table->highlightedRowIndex = -1;
    reloadList();
}

void TagsPanelViewController::filterByColor(QObject* sender)
{
    auto* button = qobject_cast<TagColorButton*>(sender);
    const int index = button ? button->tag() : 0;
    // The clear spot, or a sender that is not a spot, ends filtering and refetches every tag.
    if (index == 0) {
        clearFilter();
        fetchTags();
        return;
    }
    // The first filter saves the full list, and later colours pick from that saved list rather
    // than the last subset. With colours [1, 2, 1], colour 1 shows two tags, and colour 2 then
    // shows one.
    if (!m_filtered)
        m_filteredTags = m_tags;
    m_filtered = true;
    if (m_table)
        m_table->isFiltered = true;
    QList<Tag*> shown;
    for (Tag* tag : m_filteredTags.value_or(QList<Tag*>())) {
        if (tag->color() == index)
            shown << tag;
    }
    setTags(shown);
    reloadList();
}

void TagsPanelViewController::clearFilter()
{
    m_filtered = false;
    if (m_table)
        m_table->isFiltered = false;
    // m_tags is left as it is; callers refetch to show every tag again.
    m_filteredTags = std::nullopt;
}

TagsTableCellView* TagsPanelViewController::viewForRow(int row)
{
    if (row < 0 || row >= m_tags.size())
        return nullptr;
    Tag* tag = m_tags.at(row);
    // Each call makes a fresh cell, which holds the tag as its object value for nameEditingDidEnd.
    auto* cell = new TagsTableCellView;
    cell->setObjectName(QStringLiteral("TagsTableCellView"));
    const QString name = tag->name();
    cell->tagsNameLabel()->setText(name.isNull() ? QStringLiteral("-") : name);
    cell->tagsNameLabel()->setCursorPosition(0); // a long name shows its start
    cell->tagsCountLabel()->setText(QString::number(appCount(tag)));
    const int color = tag->color();
    // A colour outside the palette leaves the cell's spot at its no-colour default.
    if (color >= 0 && color < TagColors().size()) {
        cell->tagsColor()->setTag(color);
        cell->tagsColor()->setColor(TagColors().at(color));
    }
    cell->setObjectValue(tag);
    connect(cell, &TagsTableCellView::nameEditingDidEnd, this, &TagsPanelViewController::nameEditingDidEnd);
    return cell;
}

void TagsPanelViewController::selectionDidChange(const QList<int>& rows)
{
    // Only a single selected row acts; a multiple or empty selection changes nothing.
    if (rows.size() != 1 || rows.first() < 0 || rows.first() >= m_tags.size())
        return;
    Tag* tag = m_tags.at(rows.first());
    ::ViewController* bound = viewcontroller();
    if (!bound || tag->name().isNull())
        return;
    // A tag with apps searches the collection by its name, while an empty tag ends any running
    // search instead.
    if (appCount(tag) > 0)
        bound->performSearch(tag->name(), SearchMode::byTag);
    else if (bound->appCollectionView() && bound->appCollectionView()->isSearching())
        bound->cancelSearchWithReload(true);
}

platform::UndoManager* TagsPanelViewController::undoManager() const
{
    if (::ViewController* bound = viewcontroller())
        return bound->undoManager();
    // Without a bound window, the context's own undo manager names the steps.
    return m_context ? m_context->undoManager() : nullptr;
}

void TagsPanelViewController::saveCollection()
{
    // The edit becomes a change of the document only when its undo group closes, after this
    // event: noted now, so that this save writes it rather than the later autosave.
    if (m_context)
        m_context->processPendingChanges();
    if (::ViewController* bound = viewcontroller())
        Utility::shared().saveWithDoc(bound->document(), true);
}

void TagsPanelViewController::deleteRows(const QList<int>& rows)
{
    ::ViewController* bound = viewcontroller();
    if (bound && bound->appCollectionView() && bound->appCollectionView()->isSearching())
        bound->cancelSearchWithReload(true);
    if (!m_context)
        return;
    platform::UndoManager* undo = undoManager();
    // The name depends on the number of rows passed, counted before duplicates are dropped.
    const QString name = rows.size() < 2 ? QStringLiteral("TagDeleted") : QStringLiteral("TagsDeleted");
    if (undo)
        undo->beginUndoGrouping();
    QList<Tag*> doomed;
    // Out-of-range and repeated rows are skipped: rows [2, 2, 9] with three tags delete only the
    // third tag, once.
    for (int row : rows) {
        if (row >= 0 && row < m_tags.size() && !doomed.contains(m_tags.at(row)))
            doomed << m_tags.at(row);
    }
    for (Tag* tag : doomed)
        m_context->deleteObject(tag);
    QList<Tag*> kept;
    for (Tag* tag : m_tags) {
        if (!doomed.contains(tag))
            kept << tag;
    }
    setTags(kept);
    // The saved full list loses the deleted tags too, so a later colour filter cannot bring them
    // back.
    if (m_filteredTags) {
        for (Tag* tag : doomed)
            m_filteredTags->removeAll(tag);
    }
    if (undo) {
        undo->setActionName(name); // named inside: a name after the group would open a new one
        undo->endUndoGrouping();
    }
    saveCollection();
}

void TagsPanelViewController::editRow(int row)
{
    // Editing is refused while versions are browsed, and for a row outside the list.
    if (row < 0 || row >= m_tags.size() || !m_table || !textShouldBeginEditing())
        return;
    if (auto* cell = qobject_cast<TagsTableCellView*>(m_table->cellWidget(row, 0)))
        cell->beginEditingName();
}

void TagsPanelViewController::colorRow(int row, int colorIndex)
{
    if (row < 0 || row >= m_tags.size())
        return;
    if (platform::UndoManager* undo = undoManager())
        undo->setActionName(QStringLiteral("TagColor"));
    // colorIndex is stored narrowed to qint16 and is not checked against the palette; viewForRow
    // shows an out-of-range index as no colour.
    m_tags.at(row)->setColor(qint16(colorIndex));
    saveCollection();
}

bool TagsPanelViewController::textShouldBeginEditing() const
{
    return !Utility::shared().browsingVersions();
}

void TagsPanelViewController::nameEditingDidEnd(TagsTableCellView* cell)
{
    Tag* tag = cell ? cell->objectValue() : nullptr;
    if (!tag)
        return;
    const QString name = cell->tagsNameLabel()->text().trimmed();
    // A name that is empty after trimming is not stored; the reload rebuilds the cell with the
    // tag's old name.
    if (name.isEmpty()) {
        reloadList();
        return;
    }
    tag->setName(name);
    if (platform::UndoManager* undo = undoManager())
        undo->setActionName(QStringLiteral("TagRenamed"));
    saveCollection();
}

void TagsPanelViewController::observeContext()
{
    auto& center = platform::NotificationCenter::defaultCenter();
    // Any earlier observation is removed first, so repeated calls leave only one.
    if (m_observer)
        center.removeObserver(*m_observer);
    m_observer.reset();
    if (!m_context)
        return;
    // Only notifications sent by this context reach the panel.
    m_observer = center.addObserver(this, platform::ManagedObjectContext::ObjectsDidChangeNotification, m_context,
                                    [this](const platform::Notification& n) { managedObjectChanged(n); });
}

void TagsPanelViewController::managedObjectChanged(const platform::Notification& notification)
{
    // A notification carrying no changes redraws nothing.
    if (notification.userInfo.isEmpty())
        return;
    using Context = platform::ManagedObjectContext;
    auto holdsTag = [](const QList<platform::ManagedObject*>& objects) {
        return std::any_of(objects.begin(), objects.end(), [](auto* o) { return qobject_cast<Tag*>(o); });
    };
    // A tag deleted anywhere leaves both lists at once, so nothing can edit it any more.
    bool removed = false;
    for (platform::ManagedObject* object : Context::objectsIn(notification, Context::DeletedKey)) {
        if (auto* tag = qobject_cast<Tag*>(object)) {
            removed = m_tags.removeAll(tag) > 0 || removed;
            if (m_filteredTags)
                m_filteredTags->removeAll(tag);
        }
    }
    const bool updated = holdsTag(Context::objectsIn(notification, Context::UpdatedKey));
    // Any new tag refetches the whole list, which reloads the table on success and re-sorts by
    // name, replacing any earlier sort.
    if (holdsTag(Context::objectsIn(notification, Context::InsertedKey))) {
        fetchTags();
        return;
    }
    if (updated || removed)
        reloadList();
}

void TagsPanelViewController::loadView()
{
    auto* root = new QWidget;
    root->setMinimumSize(260, 320);
    auto* column = new QVBoxLayout(root);
    auto* sorting = new QHBoxLayout;
    auto* byName = new QPushButton(QStringLiteral("Name"), root);
    auto* byCount = new QPushButton(QStringLiteral("Count"), root);
    byName->setObjectName(QStringLiteral("sortByName"));
    byCount->setObjectName(QStringLiteral("sortByCount"));
    connect(byName, &QPushButton::clicked, this, [this] { sortByName(nullptr); });
    connect(byCount, &QPushButton::clicked, this, [this] { sortByCount(nullptr); });
    m_subtitle = new QLabel(root);
    m_subtitle->setTextFormat(Qt::PlainText);
    sorting->addWidget(m_subtitle, 1);
    sorting->addWidget(byName);
    sorting->addWidget(byCount);
    column->addLayout(sorting);
    auto* filter = new TagColorControlView(root);
    // Clicks reach filterByColor by name, queued, with the pressed spot as sender.
    filter->setTarget(this, QStringLiteral("filterByColor"));
    // The filter is fixed at its perfect size, so the column layout does not stretch it.
    filter->layout();
    column->addWidget(filter);
    m_table = new TagsTableView(root);
    m_table->setObjectName(QStringLiteral("tagsTableView"));
    m_table->setDelegate(this);
    column->addWidget(m_table, 1);
    // Each selection change passes the rows now selected to selectionDidChange.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionDidChange(m_table->selectedRows()); });
    setView(root);
}

void TagsPanelViewController::viewDidLoad()
{
    // The panel is dark in every theme; its count line fades its light text.
    if (QWidget* root = view())
        platform::setAppearance(root, platform::Appearance::Dark, PanelColor);
    if (m_subtitle) {
        QPalette palette = m_subtitle->palette();
        QColor text = palette.color(QPalette::WindowText);
        text.setAlphaF(0.65); // faded, still readable on the dark panel
        palette.setColor(QPalette::WindowText, text);
        m_subtitle->setPalette(palette);
        m_subtitle->setText(subtitle());
    }
    // The list's scroll bars show on its dark ground (the desktop style draws a light bar).
    if (m_table) {
        const platform::Color panel = platform::Color::fromQColor(PanelColor);
        kit::setReadableScrollBars(
            m_table, platform::Color::white(0.6), kit::composited(platform::Color::blackColor(), 0.2, panel));
    }
    // This starts observing a context that was set before the view loaded.
    observeContext();
}

void TagsPanelViewController::viewDidAppear()
{
    // Every showing refetches, so the list reflects changes made while the panel was hidden.
    fetchTags();
}
