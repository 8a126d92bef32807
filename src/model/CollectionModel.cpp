/*
 * Builds the entity model of collection files once and hands the same immutable instance to every
 * caller. Each entity description lists its attributes, its relationships and a factory that makes
 * the matching ManagedObject subclass. Each relationship names its inverse on the other entity.
 * App's and Category's attributes appear in the order their Attribute enums index them, and the
 * accessors read by that index.
 */
#include "model/CollectionModel.h"

#include "model/App.h"
#include "model/Category.h"
#include "model/Tag.h"
#include "platform/store/ObjectModel.h"

using platform::AttributeType;

namespace CollectionModel {

namespace {

std::shared_ptr<const platform::ManagedObjectModel> build()
{
    auto model = std::make_shared<platform::ManagedObjectModel>();
    model->uriScheme = QStringLiteral("x-mavu");
    model->formatName = QStringLiteral("mavu-collection");
    model->applicationId = 0x4D415655; // "MAVU"
    model->documentKind = QStringLiteral("Mavu collection");
    model->formatVersion = 1;

    // Scalars start at 0 / false, as they read when absent; a new App counts as available
    // until a check on disk says otherwise.
    platform::EntityDescription app;
    app.name = App::entityName();
    // This list must keep App::Attribute's order: inserting an attribute here shifts every later
    // index, so for example title() would read the wrong slot.
    app.attributes = {
        { QStringLiteral("agent"), AttributeType::Int16, qint32(0) },
        { QStringLiteral("available"), AttributeType::Bool, true },
        { QStringLiteral("color"), AttributeType::String, {} },
        { QStringLiteral("datecreated"), AttributeType::Date, {} },
        { QStringLiteral("datemodified"), AttributeType::Date, {} },
        { QStringLiteral("download"), AttributeType::String, {} },
        { QStringLiteral("frame"), AttributeType::String, {} },
        { QStringLiteral("icon"), AttributeType::Data, {} },
        { QStringLiteral("isolate"), AttributeType::Bool, false },
        { QStringLiteral("launch"), AttributeType::Int32, qint32(0) },
        { QStringLiteral("licence"), AttributeType::String, {} },
        { QStringLiteral("note"), AttributeType::String, {} },
        { QStringLiteral("path"), AttributeType::String, {} },
        { QStringLiteral("rating"), AttributeType::Int16, qint32(0) },
        { QStringLiteral("support"), AttributeType::String, {} },
        { QStringLiteral("title"), AttributeType::String, {}, true },
        { QStringLiteral("website"), AttributeType::String, {} },
    };
    // Each relationship names its inverse (Category.apps, Tag.apps), so an edit on one side shows
    // on the other.
    app.relationships = {
        { QStringLiteral("categories"), Category::entityName(), QStringLiteral("apps"), false },
        { QStringLiteral("tags"), Tag::entityName(), QStringLiteral("apps"), false },
    };
    // The factory lets a context make an App when it loads or inserts one of this entity.
    app.factory = [] { return new App; };

    platform::EntityDescription category;
    category.name = Category::entityName();
    category.attributes = {
        { QStringLiteral("icon"), AttributeType::Data, {} },
        { QStringLiteral("name"), AttributeType::String, {} },
        { QStringLiteral("special"), AttributeType::Bool, false },
    };
    // The fourth value is true only here, for Category.apps, which matches the OrderedSetProxy
    // that Category::apps() returns.
    category.relationships = {
        { QStringLiteral("apps"), App::entityName(), QStringLiteral("categories"), true },
    };
    category.factory = [] { return new Category; };

    platform::EntityDescription tag;
    tag.name = Tag::entityName();
    tag.attributes = {
        { QStringLiteral("color"), AttributeType::Int16, qint32(0) },
        { QStringLiteral("name"), AttributeType::String, {}, true },
    };
    tag.relationships = {
        { QStringLiteral("apps"), App::entityName(), QStringLiteral("tags"), false },
    };
    tag.factory = [] { return new Tag; };

    // App comes first, then Category and Tag.
    model->entities = { app, category, tag };
    // validate() runs only in debug builds, because Q_ASSERT compiles to nothing otherwise.
    Q_ASSERT(model->validate());
    return model;
}

} // namespace

std::shared_ptr<const platform::ManagedObjectModel> shared()
{
    // As a function-local static, the model is built on the first call with thread-safe
    // initialisation, and every later call returns the same shared_ptr.
    static const std::shared_ptr<const platform::ManagedObjectModel> model = build();
    return model;
}

} // namespace CollectionModel
