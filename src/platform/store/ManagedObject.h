#pragma once
// One object of an object store: the values of its entity's attributes and its to-many
// relationships, with change tracking and undo done by its context. Program classes (one per
// entity) derive from it and add typed accessors over the indexed operations below.
//
// Value conventions: an absent string, date or data is a null QString / invalid QDateTime /
// null QByteArray (a null QString is distinct from ""); an absent scalar reads 0 or false.
// Objects belong to their context, which frees them; refer to them weakly with QPointer or by
// their `objectID()`. Main thread only.
#include "platform/store/AttributeValues.h"
#include "platform/store/ObjectID.h"
#include "platform/store/ObjectModel.h"
#include "platform/store/RelationshipProxy.h"

#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <memory>
#include <vector>

namespace platform {

class ManagedObjectContext;
struct StoreAccess;

class ManagedObject : public QObject {
    Q_OBJECT
public:
    ManagedObject();
    ~ManagedObject() override;

    ManagedObjectContext* managedObjectContext() const { return m_context; }
    const EntityDescription& entity() const { return *m_entity; }
    QString entityName() const { return m_entity->name; }
    ObjectID objectID() const;

    // State since the last save.
    bool isInserted() const { return !m_persisted && !m_deleted; }
    bool isDeleted() const { return m_deleted; }
    bool isUpdated() const { return m_persisted && !m_deleted && (m_changedAttributes || m_changedRelationships); }
    bool hasChanges() const { return isInserted() || isUpdated() || (m_deleted && m_persisted); }

    // Key-value access by name. Attributes: as the conventions above (scalars 0/false when
    // absent, otherwise an invalid QVariant for an absent value); a relationship gives a
    // QVariantList of QObject*. Unknown keys give an invalid QVariant.
    QVariant value(const QString& key) const;
    // Sets an attribute; the value is converted to the attribute's type. False for an unknown
    // key, a relationship, a value that does not convert, or a deleted object.
    bool setValue(const QString& key, const QVariant& value);

    // Indexed access (attribute index = declaration order in the entity).
    QVariant attributeValue(int index) const; // invalid when absent; loads a lazy value
    // As `attributeValue`, but a lazy value still in the file is read without being kept, for
    // large data wanted once (an icon about to be decoded) that should not stay in memory.
    QVariant attributeValueUnretained(int index) const;
    // The stored text of attribute `index` in place, for loops over many objects that should
    // not copy it; null when absent, not a text, or not read from the file yet.
    const QString* storedText(int index) const;
    // Starts bringing the stored value of `index` into the processor's cache ahead of a long
    // loop's use of it; reads nothing.
    void prefetchValue(int index) const;
    bool setAttributeValue(int index, const QVariant& value);
    const QList<ManagedObject*>& relatedObjects(int relationship) const;
    int attributeCount() const { return int(m_entity->attributes.size()); }

    // True while a lazily stored value has not been read from the file yet.
    bool isAttributeLoaded(int index) const { return !(m_faults & (1u << index)); }

protected:
    qint32 intAt(int index) const;
    bool boolAt(int index) const;
    QString stringAt(int index) const;
    QDateTime dateAt(int index) const;
    QByteArray dataAt(int index) const;
    QByteArray dataAtUnretained(int index) const;
    void setIntAt(int index, qint32 value) { setAttributeValue(index, QVariant(value)); }
    void setBoolAt(int index, bool value) { setAttributeValue(index, QVariant(value)); }
    void setStringAt(int index, const QString& value);
    void setDateAt(int index, const QDateTime& value);
    void setDataAt(int index, const QByteArray& value);

private:
    friend class ManagedObjectContext;
    friend class MutableSet;
    friend class MutableOrderedSet;
    friend struct StoreAccess;
    friend class FetchEvaluator;

    ManagedObjectContext* m_context = nullptr;
    const EntityDescription* m_entity = nullptr;
    int m_entityIndex = -1;
    int m_slot = -1;                   // place in the context's list of the entity's objects
    qint64 m_number = 0;
    // Shared with a save's snapshot (copied on write), so a save can read them on another thread.
    AttributeValues m_values;
    QList<QList<ManagedObject*>> m_relations;
    uint32_t m_faults = 0;             // lazy values not read yet
    uint32_t m_changedAttributes = 0;  // since the last save
    uint32_t m_changedRelationships = 0;
    bool m_persisted = false;          // the file has a row for it
    bool m_deleted = false;
};

} // namespace platform
