// The editor's token field: typed names become the collection's tags, attached to the app;
// tokens removed detach their tags, all of one editing in one undo step.
#include "inspectors/EditorViewController.h"

#include "collection/ViewController.h"
#include "model/App.h"
#include "model/Tag.h"
#include "platform/document/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QLabel>

namespace {

// Null when the variant holds no QObject or one that is not a Tag.
Tag* tagOf(const QVariant& object)
{
    return qobject_cast<Tag*>(object.value<QObject*>());
}

} // namespace

// Keeps the order and any duplicates of `objects`, dropping entries that are not tags.
QList<Tag*> EditorViewController::tagsOf(const QVariantList& objects)
{
    QList<Tag*> tags;
    for (const QVariant& object : objects) {
        if (Tag* tag = tagOf(object))
            tags << tag;
    }
    return tags;
}

// Looks up in three steps: the app's own tags by exact name, then the collection's tags ignoring
// case and diacritics (typing "Cafe" reuses an existing "café"), and only then a new tag. Blank
// input is named "Untitled".
Tag* EditorViewController::tagForEditingString(const QString& typed)
{
    App* app = this->app();
    // Without an app or a collection this returns null, so the typed text is not turned into a
    // tag.
    if (!app || !m_context)
        return nullptr;
    QString text = typed.trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Untitled");
    for (Tag* tag : app->tags().toList()) {
        if (tag->name() == text)
            return tag;
    }
    platform::FetchRequest request = Tag::fetchRequest();
    request.predicate = platform::Predicate::compare(QStringLiteral("name"), platform::Predicate::Equal, text,
                                                     platform::Predicate::CaseDiacriticInsensitive);
    request.sortDescriptors = {platform::SortDescriptor(QStringLiteral("name"))};
    // When several tags match loosely, the sort makes the first by name the one reused.
    request.fetchLimit = 1;
    Tag* found = nullptr;
    if (const auto fetched = m_context->fetch<Tag>(request); fetched && !fetched->isEmpty())
        found = fetched->first();
    if (!found) {
        // The step is named "TagAdded" only when a new tag is inserted; a reused tag names nothing
        // here.
        setActionName(QStringLiteral("TagAdded"));
        found = m_context->insertNew<Tag>();
        if (found)
            found->setName(text);
    }
    // The owner is told even when an existing tag was found.
    if (::ViewController* owner = viewcontroller())
        owner->updatedApp(app);
    return found;
}

// Returns only the tags newly attached by this call, in proposal order.
QList<Tag*> EditorViewController::tagsToAdd(const QList<Tag*>& proposed)
{
    QList<Tag*> added;
    App* app = this->app();
    if (!app)
        return added;
    auto tags = app->tags();
    for (Tag* tag : proposed) {
        // Null entries, tags already attached and repeats within the proposal are skipped. An app
        // with A whose proposal is [A, B, B] gains only B.
        if (!tag || tags.contains(tag) || added.contains(tag))
            continue;
        tags.add(tag);
        setActionName(QStringLiteral("TagAdded"));
        added << tag;
    }
    // The count label follows the set after the additions, e.g. 1 + 1 = 2.
    if (m_tagsCount)
        m_tagsCount->setText(QString::number(tags.count()));
    return added;
}

// Turning a token back into text detaches its tag first. Committing the edited text goes through
// tagForEditingString again.
QString EditorViewController::editingStringForTag(Tag* tag)
{
    if (!tag)
        return QString();
    if (App* app = this->app()) {
        // The step is named only when the tag was actually attached.
        if (app->tags().remove(tag))
            setActionName(QStringLiteral("TagDeleted"));
    }
    return tag->name();
}

std::optional<QStringList> EditorViewController::completionsForSubstring(const QString& substring) const
{
    const QString text = substring.trimmed();
    // Blank input, no collection or a failed fetch give nullopt. A fetch that simply matches
    // nothing gives an empty list.
    if (text.isEmpty() || !m_context)
        return std::nullopt;
    platform::FetchRequest request = Tag::fetchRequest();
    request.predicate = platform::Predicate::compare(QStringLiteral("name"), platform::Predicate::BeginsWith, text,
                                                     platform::Predicate::CaseDiacriticInsensitive);
    request.sortDescriptors = {platform::SortDescriptor(QStringLiteral("name"))};
    const auto fetched = m_context->fetch<Tag>(request);
    if (!fetched)
        return std::nullopt;
    QStringList names;
    // Tags without a name offer an empty string rather than a null one.
    for (Tag* tag : *fetched)
        names << (tag->name().isNull() ? QString(QLatin1String("")) : tag->name());
    return names;
}

// Removes every attached tag that the field no longer shows. With A, B and C attached and [A]
// shown, B and C go in one step and the label reads 1. Nothing vanished means no undo group is
// opened.
void EditorViewController::tokenEditingDidEnd(const QList<Tag*>& shown)
{
    App* app = this->app();
    if (!app)
        return;
    auto tags = app->tags();
    QList<Tag*> vanished;
    for (Tag* tag : tags.toList()) {
        if (!shown.contains(tag))
            vanished << tag;
    }
    if (vanished.isEmpty())
        return;
    // Pending changes are processed before the group opens, so they are not recorded inside it.
    if (m_context)
        m_context->processPendingChanges();
    platform::UndoManager* undo = undoManager();
    if (undo) {
        undo->beginUndoGrouping();
        undo->setActionName(QStringLiteral("TagsDeleted"));
    }
    // All removals sit between begin and end, so one undo brings back every vanished tag.
    for (Tag* tag : vanished)
        tags.remove(tag);
    if (undo)
        undo->endUndoGrouping();
    if (m_tagsCount)
        m_tagsCount->setText(QString::number(tags.count()));
    if (::ViewController* owner = viewcontroller())
        owner->updatedApp(app);
}

QVariant EditorViewController::representedObjectForEditingString(platform::TokenField*, const QString& text)
{
    // Without an app and a collection a typed name stays text: nothing to attach it to.
    Tag* tag = tagForEditingString(text);
    return tag ? QVariant::fromValue<QObject*>(tag) : QVariant();
}

// The insert index is ignored. Only tags that tagsToAdd attached are handed back to the field.
QVariantList EditorViewController::shouldAddObjects(platform::TokenField*, const QVariantList& objects, int)
{
    QVariantList result;
    for (Tag* tag : tagsToAdd(tagsOf(objects)))
        result << QVariant::fromValue<QObject*>(tag);
    return result;
}

QString EditorViewController::displayStringForRepresentedObject(platform::TokenField*, const QVariant& object)
{
    Tag* tag = tagOf(object);
    return tag ? tag->name() : QString();
}

QString EditorViewController::editingStringForRepresentedObject(platform::TokenField*, const QVariant& object)
{
    return editingStringForTag(tagOf(object));
}

std::optional<QStringList> EditorViewController::completionsForSubstring(platform::TokenField*, const QString& substring)
{
    return completionsForSubstring(substring);
}
