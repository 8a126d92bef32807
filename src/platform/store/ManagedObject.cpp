/*
 * Implements an object's reads and writes over its context. Reads index the value container
 * directly, and a lazy value is loaded through the context when its fault bit is set. Every write
 * is passed to the context, which converts, records and announces it. Name-based access resolves
 * the key to an attribute index first, then a relationship index. The typed helpers turn absent
 * values into 0, false or a null value.
 */
#include "platform/store/ManagedObject.h"

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Predicate.h"

namespace platform {

namespace {
// A shared empty list, so that relatedObjects can still return a reference for an out-of-range
// index.
const QList<ManagedObject*> kNoObjects;
}

ManagedObject::ManagedObject() = default;
ManagedObject::~ManagedObject() = default;

ObjectID ManagedObject::objectID() const
{
    // An object not yet placed in a context has a null ID.
    if (!m_context)
        return {};
    return ObjectID(m_context->storeUUID(), m_entity->name, m_number);
}

QVariant ManagedObject::attributeValue(int index) const
{
    if (index < 0 || index >= attributeCount())
        return {};
    // A set fault bit means the value is still in the file. It is loaded, kept and its bit
    // cleared, and the context is told so that its whole-graph copy can pick up the loaded value.
    if (m_faults & (1u << index)) {
        ManagedObject* self = const_cast<ManagedObject*>(this);
        self->m_values.set(index, m_context->loadLazy(this, index));
        self->m_faults &= ~(1u << index);
        m_context->noteLazyValueRead(self);
    }
    return m_values.at(index);
}

QVariant ManagedObject::attributeValueUnretained(int index) const
{
    if (index < 0 || index >= attributeCount())
        return {};
    // The fault bit stays set, so each call reads the store again and nothing is kept.
    if (m_faults & (1u << index))
        return m_context->loadLazy(this, index);
    return m_values.at(index);
}

const QString* ManagedObject::storedText(int index) const
{
    if (index < 0 || index >= attributeCount() || (m_faults & (1u << index)))
        return nullptr;
    const QVariant& v = m_values.at(index);
    // Points into the variant's own storage, so the pointer stays good only until this attribute
    // is written.
    return v.metaType().id() == QMetaType::QString ? static_cast<const QString*>(v.constData()) : nullptr;
}

void ManagedObject::prefetchValue(int index) const
{
    if (index >= 0 && index < attributeCount())
        m_values.prefetch(index);
}

bool ManagedObject::setAttributeValue(int index, const QVariant& value)
{
    if (!m_context || index < 0 || index >= attributeCount())
        return false;
    // The context normalizes the value, compares it with the old one, tracks the change and
    // registers undo.
    return m_context->setAttribute(this, index, value);
}

const QList<ManagedObject*>& ManagedObject::relatedObjects(int relationship) const
{
    if (relationship < 0 || relationship >= int(m_relations.size()))
        return kNoObjects;
    return m_relations[relationship];
}

QVariant ManagedObject::value(const QString& key) const
{
    const int a = m_entity->attributeIndex(key);
    if (a >= 0) {
        const QVariant v = attributeValue(a);
        switch (m_entity->attributes[a].type) {
        case AttributeType::Int16:
        case AttributeType::Int32:
            // An absent Int16 or Int32 reads as qint32 0 and an absent Bool reads as false, the
            // same as intAt and boolAt.
            return v.isValid() ? v : QVariant(qint32(0));
        case AttributeType::Bool:
            return v.isValid() ? v : QVariant(false);
        default:
            return v;
        }
    }
    const int r = m_entity->relationshipIndex(key);
    if (r >= 0) {
        QVariantList list;
        for (ManagedObject* o : m_relations[r])
            list.append(QVariant::fromValue<QObject*>(o));
        return list;
    }
    return {};
}

bool ManagedObject::setValue(const QString& key, const QVariant& value)
{
    return setAttributeValue(m_entity->attributeIndex(key), value);
}

qint32 ManagedObject::intAt(int index) const
{
    const QVariant v = attributeValue(index);
    return v.isValid() ? v.toInt() : 0;
}

bool ManagedObject::boolAt(int index) const
{
    const QVariant v = attributeValue(index);
    return v.isValid() && v.toBool();
}

QString ManagedObject::stringAt(int index) const
{
    const QVariant v = attributeValue(index);
    return v.isValid() ? v.toString() : QString();
}

QDateTime ManagedObject::dateAt(int index) const
{
    const QVariant v = attributeValue(index);
    return v.isValid() ? v.toDateTime() : QDateTime();
}

QByteArray ManagedObject::dataAt(int index) const
{
    const QVariant v = attributeValue(index);
    return v.isValid() ? v.toByteArray() : QByteArray();
}

QByteArray ManagedObject::dataAtUnretained(int index) const
{
    const QVariant v = attributeValueUnretained(index);
    return v.isValid() ? v.toByteArray() : QByteArray();
}

void ManagedObject::setStringAt(int index, const QString& value)
{
    // A null QString stores an absent value, while "" is kept as an empty text.
    setAttributeValue(index, value.isNull() ? QVariant() : QVariant(value));
}

void ManagedObject::setDateAt(int index, const QDateTime& value)
{
    setAttributeValue(index, value.isValid() ? QVariant(value) : QVariant());
}

void ManagedObject::setDataAt(int index, const QByteArray& value)
{
    setAttributeValue(index, value.isNull() ? QVariant() : QVariant(value));
}

} // namespace platform
