// Apps and tags of a collection window: adding applications and web apps, placing them in
// categories, moving, removing and deleting them, naming them, making tags, and the book-keeping
// writes (launch counter, availability, modification date) that never become undo steps.
#include "collection/ViewController.h"


#include "kit/ImageExtensions.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "model/Bookkeeping.h"
#include "model/Category.h"
#include "model/Tag.h"
#include "platform/core/Bundle.h"
#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/dialog/Toasts.h"
#include "platform/document/UndoManager.h"

#include <QTextBoundaryFinder>

namespace {

// The app stored for this path, when there is one (a failed fetch counts as none).
App* appWithPath(const platform::ManagedObjectContext& context, const QString& path)
{
    platform::FetchRequest request = App::fetchRequest();
    request.predicate = platform::Predicate::compare(QStringLiteral("path"), platform::Predicate::Equal, path);
    // Only one match is needed; with no sort order, which app comes back if two share a path is
    // left to the store.
    request.fetchLimit = 1;
    const auto found = context.fetch<App>(request);
    return found && !found->isEmpty() ? found->first() : nullptr;
}

// The collection's tag of that name: the one spelled exactly so, else one that differs only in
// case or accents (as the app editor's tag field finds them); none when there is neither.
Tag* tagNamed(const platform::ManagedObjectContext& context, const QString& name)
{
    // Two passes: the exact spelling wins, and only when it misses is the case- and accent-blind
    // match tried, so a search for "cafe" finds "Café" only when no tag is spelled "cafe". Sorting
    // by name picks the same tag each time when several match loosely.
    for (const int options : {int(platform::Predicate::NoOption), int(platform::Predicate::CaseDiacriticInsensitive)}) {
        platform::FetchRequest request = Tag::fetchRequest();
        request.predicate = platform::Predicate::compare(QStringLiteral("name"), platform::Predicate::Equal, name, options);
        request.sortDescriptors = {platform::SortDescriptor(QStringLiteral("name"))};
        request.fetchLimit = 1;
        if (const auto found = context.fetch<Tag>(request); found && !found->isEmpty())
            return found->first();
    }
    return nullptr;
}

// Characters as a person counts them: "é" written with a combining accent, a flag or a family
// emoji count one each.
int userPerceivedLength(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    // Each step moves past one grapheme cluster: "e" followed by a combining accent is two QChars
    // but one step, so n is 1; an empty string gives 0.
    while (finder.toNextBoundary() > 0)
        ++n;
    return n;
}

QImage toastPicture(const platform::Image& image)
{
    const QSize pixels = image.largestPixelSize();
    // An image that reports no pixel size is drawn at 256×256.
    return image.toQImage(pixels.isEmpty() ? QSize(256, 256) : pixels);
}

} // namespace

// Pending edits are flushed first so they still register as undo steps before registration stops;
// the writes that follow stay out of undo.
void ViewController::disableContextUndo()
{
    if (m_managedObjectContext)
        m_managedObjectContext->processPendingChanges();
    if (m_undoManager)
        m_undoManager->disableUndoRegistration();
}

// Flushing again while registration is still off keeps the writes made in between out of the undo
// stack.
void ViewController::enableContextUndo()
{
    if (m_managedObjectContext)
        m_managedObjectContext->processPendingChanges();
    if (m_undoManager)
        m_undoManager->enableUndoRegistration();
}

void ViewController::incrementLaunchCounterFor(App* app)
{
    if (app)
        writeBookkeeping(app, [app] { app->incrementLaunch(); }); // saturates instead of wrapping
}

void ViewController::setLaunchCounterTo(qint32 value, App* app)
{
    // When the value is unchanged, nothing is written.
    if (app && app->launch() != value)
        writeBookkeeping(app, [app, value] { app->setLaunch(value); });
}

void ViewController::setAvailability(bool available, App* app)
{
    // Only a real change is written: the availability check visits every app of a category.
    if (app && app->available() != available)
        writeBookkeeping(app, [app, available] { app->setAvailable(available); });
}

// The modification date is stamped outside undo; with a null app the flush and the toggling still
// happen.
void ViewController::updatedApp(App* app)
{
    disableContextUndo();
    if (app)
        app->setDatemodified(platform::Clock::currentDateTime());
    enableContextUndo();
}

App* ViewController::newAppAt(const QUrl& url, bool importing, const AppFacts* facts)
{
    if (!m_managedObjectContext)
        return nullptr;
    const QString path = url.toLocalFile();
    // An app already stored for the path is reused instead of being inserted a second time.
    if (App* found = appWithPath(*m_managedObjectContext, path)) {
        if (importing) {
            // Part of the import's undo step.
            found->setAvailable(true);
            found->setDatemodified(platform::Clock::currentDateTime());
        } else {
            // Outside an import, the date and the availability are bookkeeping and never become
            // undo steps.
            updatedApp(found);
            setAvailability(true, found);
        }
        setUndoActionName(QStringLiteral("AppAdded"));
        return found;
    }

    auto* app = m_managedObjectContext->insertNew<App>();
    if (!app)
        return nullptr;
    const QDateTime now = platform::Clock::currentDateTime();
    app->setPath(path);
    // Without facts, the title comes from the bundle's name, or is empty when there is none, and
    // the icon is the file's icon as PNG.
    app->setTitle(facts ? facts->title : Utility::shared().nameForBundle(path).value_or(QString()));
    app->setDatecreated(now);
    app->setDatemodified(now);
    app->setIcon(facts ? facts->icon : kit::imagePNGRepresentation(Utility::shared().iconForFile(url)));
    setUndoActionName(QStringLiteral("AppAdded"));
    return app;
}

App* ViewController::newWebappWith(const QString& name, const QString& url, const platform::Image& icon)
{
    if (!m_managedObjectContext)
        return nullptr;
    // A null icon falls back to the default app icon; either way it is stored as a 256×256 PNG.
    const platform::Image source = icon.isNull() ? platform::Bundle::main().image(QStringLiteral("DefaultAppIcon")) : icon;
    const QByteArray iconData = kit::imagePNGRepresentation(kit::resizeImageWithWidth(source, 256, 256, true));

    // The address itself is the web app's path, so the same lookup as for files finds it.
    if (App* found = appWithPath(*m_managedObjectContext, url)) {
        updatedApp(found);
        setAvailability(true, found);
        if (Category* category = currentCategory()) {
            // The grid is refreshed only when the app was actually added, not when it was already
            // in the category.
            if (addApp(found, category))
                refreshCollectionView();
        }
        return found;
    }

    auto* app = m_managedObjectContext->insertNew<App>();
    if (!app)
        return nullptr;
    app->setTitle(name);
    app->setPath(url);
    app->setIcon(iconData);
    app->setDatecreated(platform::Clock::currentDateTime());
    app->setAvailable(true);

    if (Category* category = currentCategory()) {
        addApp(app, category);
        refreshCollectionView();
    }

    const QString text = QStringLiteral("New Web App \"%1\" with address %2 succesfully added!").arg(name, url);
    // The toast is posted on the main queue and shows after this call returns.
    platform::Dispatch::mainAsync([text] {
        platform::Toasts::shared().send(text, QStringLiteral("New Mavu Web App"), platform::ToastIcon(platform::ToastIcon::Completed));
    });

    setUndoActionName(QStringLiteral("AppAdded"));
    // The creation date is part of the undo step; the modification date is stamped outside it.
    updatedApp(app);
    return app;
}

void ViewController::showAlreadyExistsToast(App* app, Category* category)
{
    // Empty names fall back to generic words. Callers pass a non-null app and category.
    const QString title = app->title().isEmpty() ? QStringLiteral("App") : app->title();
    const QString name = category->name().isEmpty() ? QStringLiteral("category") : category->name();
    const platform::Image picture = Utility::shared().iconForApp(app->icon(), false);
    platform::Toasts::shared().send(QStringLiteral("%1 already exists in %2").arg(title, name), QString(),
                                    platform::ToastIcon(toastPicture(picture)));
}

bool ViewController::addApp(App* app, Category* to)
{
    if (!app || !to)
        return false;
    auto apps = to->apps();
    // A duplicate is refused with a toast and reported as false; nothing is written.
    if (apps.contains(app)) {
        showAlreadyExistsToast(app, to);
        return false;
    }
    updatedApp(app);
    apps.append(app);
    setUndoActionName(QStringLiteral("AppAdded"));
    return true;
}

void ViewController::remove(App* app, Category* from)
{
    if (!app || !from)
        return;
    auto apps = from->apps();
    if (!apps.contains(app))
        return;
    apps.remove(app);
    // The app also leaves the list the grid shows, so it disappears without a reload.
    if (m_apps)
        m_apps->remove(app);
    setUndoActionName(QStringLiteral("AppRemoved"));
    updatedApp(app);
}

void ViewController::deleteWithApp(App* app)
{
    if (!app)
        return;
    // The app is deleted from the store, not just from one category.
    if (m_managedObjectContext)
        m_managedObjectContext->deleteObject(app);
    if (m_apps)
        m_apps->remove(app);
    setUndoActionName(QStringLiteral("AppDeleted"));
}

void ViewController::insertApps(const QList<App*>& list, int at)
{
    Category* category = currentCategory();
    if (!category || list.isEmpty())
        return;
    auto apps = category->apps();
    const int n = apps.count();
    // A negative position means the end. A move can only reach the last existing place (n-1), but
    // an insert may go one past it (n).
    const int index = at < 0 ? n : at;
    const int moveTarget = n == 0 ? 0 : std::min(index, n - 1);
    const int insertTarget = std::min(index, n);
    // Going backwards through the list, each app is placed at the same fixed target and pushes the
    // ones placed before it right, so the list keeps its order: with [A,B,C], a list of [X,Y] and
    // at=1, Y gives [A,Y,B,C], then X gives [A,X,Y,B,C]. n is not counted again after each insert.
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        App* app = *it;
        if (!app)
            continue;
        const int present = apps.indexOf(app);
        if (present >= 0) {
            apps.moveObjectsAtIndexes({present}, moveTarget);
            setUndoActionName(QStringLiteral("AppMoved"));
        } else {
            apps.insert(insertTarget, app);
            setUndoActionName(QStringLiteral("AppAdded"));
        }
    }
}

Tag* ViewController::newTag(const QString& name)
{
    // Names need at least two user-perceived characters, so a single flag emoji is refused even
    // though it spans several QChars. No check for an existing tag is made here; insertTags does
    // that.
    if (userPerceivedLength(name) < 2 || !m_managedObjectContext)
        return nullptr;
    auto* tag = m_managedObjectContext->insertNew<Tag>();
    if (!tag)
        return nullptr;
    tag->setName(name);
    setUndoActionName(QStringLiteral("TagAdded"));
    return tag;
}

void ViewController::insertTags(const QStringList& names, App* to)
{
    if (names.isEmpty())
        return;
    for (const QString& name : names) {
        if (userPerceivedLength(name) < 2 || !m_managedObjectContext)
            continue;
        // An existing tag that differs only in case or accents is reused instead of a
        // near-duplicate being made.
        Tag* tag = tagNamed(*m_managedObjectContext, name);
        if (!tag)
            tag = newTag(name);
        if (tag && to)
            to->tags().add(tag);
    }
    // Set once for any non-empty list, even when every name was skipped; it replaces the
    // "TagAdded" name that newTag sets.
    setUndoActionName(QStringLiteral("TagsAdded"));
}

void ViewController::renameApp(App* app, const QString& with)
{
    // The undo name is set first; the date that updatedApp stamps stays outside the step.
    setUndoActionName(QStringLiteral("AppRenamed"));
    if (app)
        app->setTitle(with);
    updatedApp(app);
}

int ViewController::totalAppsCount() const
{
    if (!m_managedObjectContext)
        return 0;
    // All apps in the store are counted, not only those of the current category; a negative count
    // becomes 0.
    const int n = m_managedObjectContext->count(App::fetchRequest());
    return n < 0 ? 0 : n;
}
