#pragma once
// Descriptions of the entities an object store holds: attributes with their types and to-many
// relationships with their inverses. The program builds one `ManagedObjectModel` as plain data
// and hands it to every `ManagedObjectContext`; the stores derive their file layout from it.
#include <QString>
#include <QtGlobal>
#include <QList>
#include <QUrl>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class ManagedObject;

enum class AttributeType {
    Int16,   // qint16; absent reads 0
    Int32,   // qint32; absent reads 0
    Bool,    // bool; absent reads false
    String,  // QString; absent is a null QString, distinct from ""
    Date,    // QDateTime (UTC, millisecond precision); absent is an invalid QDateTime
    Data,    // QByteArray; absent is a null QByteArray. Loaded from the file only when read.
};

// The dates an attribute can hold, in milliseconds since 1970-01-01 UTC: from the first of
// January of year 1 to the last millisecond of year 9999. Setting a date outside is refused.
inline constexpr qint64 kEarliestDateMsecs = -62135596800000LL;
inline constexpr qint64 kLatestDateMsecs = 253402300799999LL;

struct AttributeDescription {
    QString name;
    AttributeType type = AttributeType::String;
    // Value given to a newly inserted object (invalid: none). Values read from a file are
    // never replaced by it.
    QVariant defaultValue;
    // Text searched as the user types: its case- and diacritic-folded form is made when the
    // object is read from a file or the text is set, so no search pays for it.
    bool keepsFolded = false;
};

// Only the delete rule "nullify" exists: deleting an object takes it out of every relationship
// and deletes nothing else.
struct RelationshipDescription {
    QString name;
    QString destination; // entity name
    QString inverse;     // name of the inverse relationship on the destination
    bool ordered = false;
};

struct EntityDescription {
    QString name;
    QList<AttributeDescription> attributes;        // in declaration order
    QList<RelationshipDescription> relationships;  // all to-many, in declaration order
    // Makes the object of the entity's class (a subclass of ManagedObject); none: ManagedObject.
    std::function<ManagedObject*()> factory;

    int attributeIndex(const QString& name) const;    // -1 when unknown
    int relationshipIndex(const QString& name) const; // -1 when unknown
};

class ManagedObjectModel {
public:
    // `uriScheme` names object URIs (scheme://<store-uuid>/<Entity>/p<n>); `formatName`
    // identifies the program's files (the XML root element, the SQLite metadata);
    // `applicationId` is written into SQLite file headers; `documentKind` names a file of this
    // kind in error messages ("collection").
    QString uriScheme;
    QString formatName;
    uint32_t applicationId = 0;
    QString documentKind;
    int formatVersion = 1;
    QList<EntityDescription> entities;

    int entityIndex(const QString& name) const; // -1 when unknown
    const EntityDescription* entity(const QString& name) const;
    // Resolves relationship destinations and inverses; false (with a reason) when they do not
    // match up. Call once after building the model.
    bool validate(QString* error = nullptr) const;
};

} // namespace platform
