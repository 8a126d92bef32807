#pragma once
// Small collections for tests of the collection window's controller.
#include <QString>
#include <QList>
#include <QStringList>
#include <optional>

class Category;
class ViewController;

namespace testsupport {

// Adds categories to the controller's collection, with nothing to undo, then fetches them.
// "@Name" makes a special category; "Name:3" gives it three apps.
void makeCategories(ViewController& vc, const QStringList& entries);
// The fetched category of that name; none when there is none.
Category* categoryNamed(const ViewController& vc, const QString& name);
// The names in list order, special ones with a leading "@".
QStringList categoryNames(const std::optional<QList<Category*>>& categories);
// The titles of the category's apps, in its order.
QStringList appTitles(const Category* category);

} // namespace testsupport
