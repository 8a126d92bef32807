#pragma once
// The tags panel's content: every tag of the collection it is bound to with its app count and
// colour, sorted by name or by count, narrowed to one colour, and renamed, deleted and recoloured
// under the bound collection's undo manager, each edit followed by a save of the collection.
// One panel serves the whole program; the key collection window binds it.
#include "inspectors/TagsPanelWindowController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/window/ViewController.h"

#include <QColor>

#include <QList>
#include <QPointer>
#include <optional>

class QLabel;
class Tag;
class TagsTableCellView;
class TagsTableView;
class ViewController;
namespace platform {
class ManagedObjectContext;
class UndoManager;
}

class TagsPanelViewController : public platform::ViewController {
    Q_OBJECT
public:
    // The panel's own dark colour, whatever the collection window's theme.
    static inline const QColor PanelColor = QColor(40, 40, 44);

    explicit TagsPanelViewController(QObject* parent = nullptr);
    ~TagsPanelViewController() override;

    platform::ManagedObjectContext* managedObjectContext() const;
    // Binding another collection ends a colour filter (its saved list belongs to the old one).
    void setManagedObjectContext(platform::ManagedObjectContext* context);
    ::ViewController* viewcontroller() const;
    // The panel hides when the bound collection window goes away.
    void setViewcontroller(::ViewController* controller);

    // Every tag of the context, sorted by name as a file manager sorts; a failed fetch keeps
    // the list as it was and is logged.
    void fetchTags();
    const QList<Tag*>& tags() const { return m_tags; }
    const std::optional<QList<Tag*>>& filteredTags() const { return m_filteredTags; }
    bool isFiltered() const { return m_filtered; }
    QString subtitle() const;

    Q_INVOKABLE void sortByName(QObject* sender);
    Q_INVOKABLE void sortByCount(QObject* sender);
    // A TagColorButton's index narrows the list; index 0, or any other sender, clears it.
    Q_INVOKABLE void filterByColor(QObject* sender);

    // The list's data source.
    int numberOfRows() const { return int(m_tags.size()); }
    TagsTableCellView* viewForRow(int row);
    double heightOfRow(int) const { return 27; }
    void selectionDidChange(const QList<int>& rows);
    void deleteRows(const QList<int>& rows);
    void editRow(int row);
    void colorRow(int row, int colorIndex);
    bool textShouldBeginEditing() const;
    void nameEditingDidEnd(TagsTableCellView* cell);

    TagsTableView* tagsTableView() const;
    QLabel* tagsSubtitle() const;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear() override;

private:
    void setTags(const QList<Tag*>& tags);
    void reloadList();
    void observeContext();
    void managedObjectChanged(const platform::Notification& notification);
    void clearFilter();
    platform::UndoManager* undoManager() const;
    void saveCollection();

    QPointer<TagsTableView> m_table;
    QPointer<QLabel> m_subtitle;
    QPointer<platform::ManagedObjectContext> m_context;
    QPointer<QObject> m_viewcontroller;
    QMetaObject::Connection m_viewcontrollerGone;
    QList<Tag*> m_tags;
    std::optional<QList<Tag*>> m_filteredTags = QList<Tag*>();
    bool m_filtered = false;
    std::optional<platform::NotificationCenter::Token> m_observer;
};
