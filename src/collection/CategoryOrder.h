#pragma once
// Which categories a collection window lists, in which order, and which one it opens on: the
// window's own choice, also asked before the window exists (for the icons its first screen will
// show).
#include <QList>
#include <QString>

#include <optional>

class Category;
namespace platform {
class ManagedObjectContext;
}

// The categories of the collection by name, the special ones after the others; none when they
// cannot be fetched (`*error` says why).
std::optional<QList<Category*>> categoriesInWindowOrder(platform::ManagedObjectContext& context, QString* error);

// The category a window opens on: the one remembered in the "CategoryCurrent" setting when it
// belongs to this collection, else the first of `ordered` (none when `ordered` is empty).
Category* categoryOpenedFirst(const platform::ManagedObjectContext& context, const QList<Category*>& ordered);
