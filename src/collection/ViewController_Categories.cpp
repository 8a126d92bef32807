// Categories of a collection window: loading them, choosing the current one, creating,
// renaming and deleting them.
#include "collection/ViewController.h"

#include "collection/CategoryOrder.h"

#include "model/App.h"
#include "model/Category.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/document/UndoManager.h"
#include "platform/core/UserDefaults.h"

#include <cstdio>

namespace {

const QString CategoryCurrentKey = QStringLiteral("CategoryCurrent");

// The category named by the "CategoryCurrent" setting in this context, or none when the value
// is not a string, not a URL, names another collection or another entity, or a deleted object.
Category* rememberedCategory(const platform::ManagedObjectContext& context)
{
    const QVariant value = platform::UserDefaults::standard().object(CategoryCurrentKey);
    if (value.typeId() != QMetaType::QString)
        return nullptr;
    const QUrl uri(value.toString(), QUrl::StrictMode);
    if (!uri.isValid() || uri.isRelative())
        return nullptr;
    const platform::ObjectID id = context.objectIDForURIRepresentation(uri);
    if (id.isNull())
        return nullptr;
    return qobject_cast<Category*>(context.existingObject(id));
}

} // namespace

std::optional<QList<Category*>> categoriesInWindowOrder(platform::ManagedObjectContext& context, QString* error)
{
    const auto fetched = context.fetch<Category>(Category::fetchRequest(), error);
    if (!fetched)
        return std::nullopt;
    // The categories by name, the special ones after the others. Each group is sorted on its
    // own: a group of one, as in a new collection, needs no collation rules loaded.
    QList<Category*> classic, special;
    for (Category* c : *fetched)
        (c->special() ? special : classic).append(c);
    platform::FetchRequest byName = Category::fetchRequest();
    byName.sortDescriptors = {
        platform::SortDescriptor(QStringLiteral("name"), true, platform::SortDescriptor::LocalizedCaseInsensitive)};
    for (QList<Category*>* group : {&classic, &special})
        if (group->size() > 1)
            if (const auto sorted = context.fetch<Category>(byName, *group))
                *group = *sorted;
    return classic + special;
}

Category* categoryOpenedFirst(const platform::ManagedObjectContext& context, const QList<Category*>& ordered)
{
    // A remembered value that names something other than a category of this collection falls
    // back to the first category, as an unreadable one does: the window always shows a category.
    if (ordered.isEmpty())
        return nullptr;
    Category* remembered = rememberedCategory(context);
    return remembered ? remembered : ordered.first();
}

void ViewController::fetchCategories()
{
    platform::ManagedObjectContext* context = m_managedObjectContext;
    if (!context)
        return;

    QString error;
    const auto ordered = categoriesInWindowOrder(*context, &error);
    if (!ordered) {
        std::fprintf(stderr, "Failed to fetch collection categories: %s\n", qPrintable(error));
        return;
    }
    QList<Category*> all = *ordered;

    if (!all.isEmpty()) {
        m_categories = all;
        setCurrentCategory(categoryOpenedFirst(*context, all));
    } else {
        disableContextUndo();
        Category* mine = newCategory(QStringLiteral("My Collection"));
        Category* running = newCategory(QStringLiteral("RunningApps"));
        if (running)
            running->setSpecial(true);
        enableContextUndo();
        all.clear();
        if (mine)
            all << mine;
        if (running)
            all << running;
        m_categories = all;
        setCurrentCategory(mine);
    }

    refreshAppsForCurrentCategory();
}

void ViewController::refreshAppsForCategory(Category* category)
{
    if (!category)
        return;
    if (category->name() == QLatin1String("RunningApps")) {
        setIsRunningAppsCategory(true);
        Q_EMIT runningAppsUpdateRequested(false);
        setApps(std::nullopt);
    } else {
        setIsRunningAppsCategory(false);
        setApps(ShownApps::ofCategory(category));
    }
}

void ViewController::refreshAppsForCurrentCategory()
{
    if (Category* c = currentCategory())
        refreshAppsForCategory(c);
}

Category* ViewController::newCategory(const QString& name)
{
    setUndoActionName(QStringLiteral("CategoryAdded"));
    if (!m_managedObjectContext)
        return nullptr;
    auto* category = m_managedObjectContext->insertNew<Category>();
    if (!category)
        return nullptr;
    QString rest = name;
    if (rest.startsWith(QLatin1Char('@'))) {
        category->setSpecial(true);
        rest.remove(0, 1);
    }
    category->setName(rest.isEmpty() ? QStringLiteral("Untitled Category") : rest);
    return category;
}

void ViewController::renameCategoryWith(const QString& name)
{
    Category* category = currentCategory();
    if (!category)
        return;
    setUndoActionName(QStringLiteral("CategoryRenamed"));
    if (m_undoManager)
        m_undoManager->beginUndoGrouping();
    QString rest = name;
    if (rest.startsWith(QLatin1Char('@'))) {
        category->setSpecial(true);
        rest.remove(0, 1);
    } else {
        category->setSpecial(false);
    }
    // Kept as typed, also when empty (not a null name).
    category->setName(rest.isNull() ? QStringLiteral("") : rest);
    if (m_undoManager)
        m_undoManager->endUndoGrouping();
}

void ViewController::deleteCurrentCategory()
{
    Category* category = currentCategory();
    if (!category)
        return;
    setUndoActionName(QStringLiteral("CategoryDeleted"));
    if (m_managedObjectContext) {
        auto apps = category->apps();
        for (App* app : apps.toList())
            apps.remove(app);
        m_managedObjectContext->deleteObject(category);
    }
    setCurrentCategory(nullptr);
    setApps(std::nullopt);
    platform::UserDefaults::standard().remove(CategoryCurrentKey);
    fetchCategories();
}

void ViewController::saveDefaultCategory(Category* category)
{
    if (!category || !category->managedObjectContext())
        return;
    const QUrl uri = category->managedObjectContext()->uriRepresentation(category->objectID());
    platform::UserDefaults::standard().set(CategoryCurrentKey, uri.toString(QUrl::FullyEncoded));
}
