/*
 * Builds and reads small collections for controller tests: makeCategories inserts categories and
 * their apps through the controller and its context, then refetches so categories() includes them;
 * the other helpers turn fetched categories into plain lists a test can compare.
 */
#include "CollectionFixtures.h"

#include "collection/ViewController.h"
#include "model/App.h"
#include "model/Category.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/document/UndoManager.h"

namespace testsupport {

void makeCategories(ViewController& vc, const QStringList& entries)
{
    // A controller without an undo manager skips the disable and enable steps.
    platform::UndoManager* undo = vc.undoManager();
    if (undo)
        undo->disableUndoRegistration();
    for (const QString& entry : entries) {
        // For "Work:2", parts is [Work, 2], so the category Work gets two apps; with no colon apps
        // is 0, and text after the colon that is not a number also gives 0.
        const QStringList parts = entry.split(QLatin1Char(':'));
        Category* category = vc.newCategory(parts.first());
        const int apps = parts.size() > 1 ? parts.at(1).toInt() : 0;
        for (int i = 0; i < apps; ++i) {
            App* app = vc.managedObjectContext()->insertNew<App>();
            app->setTitle(QStringLiteral("App %1").arg(i));
            // The path holds the whole entry text, so "Work:2" gives /apps/Work:2/0 and
            // /apps/Work:2/1.
            app->setPath(QStringLiteral("/apps/%1/%2").arg(entry).arg(i));
            category->apps().append(app);
        }
    }
    if (undo)
        undo->enableUndoRegistration();
    // The fetch runs after registration is back on, so categoryNamed and categoryNames see the new
    // categories.
    vc.fetchCategories();
}

Category* categoryNamed(const ViewController& vc, const QString& name)
{
    if (vc.categories())
        for (Category* category : *vc.categories())
            if (category->name() == name)
                return category;
    return nullptr;
}

QStringList categoryNames(const std::optional<QList<Category*>>& categories)
{
    QStringList out;
    if (categories)
        for (Category* category : *categories)
            out << (category->special() ? QStringLiteral("@") : QString()) + category->name();
    return out;
}

QStringList appTitles(const Category* category)
{
    QStringList out;
    for (App* app : category->apps().toList())
        out << app->title();
    return out;
}

} // namespace testsupport
