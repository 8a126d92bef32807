#pragma once
// The permanent identity of a managed object: the store it belongs to, its entity and its
// number in that entity. It is fixed when the object is inserted and survives saving and
// reopening, so its URI can be kept (in settings, on the pasteboard) and resolved later.
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QHashFunctions>

namespace platform {

class ObjectID {
public:
    ObjectID() = default;
    ObjectID(const QUuid& store, const QString& entity, qint64 number)
        : m_store(store), m_entity(entity), m_number(number) {}

    bool isNull() const { return m_number <= 0; }
    QUuid storeUUID() const { return m_store; }
    QString entityName() const { return m_entity; }
    qint64 number() const { return m_number; }

    // <scheme>://<store-uuid>/<Entity>/p<number>; an empty URL for a null ID.
    QUrl uriRepresentation(const QString& scheme) const;
    // Parses a URI made by `uriRepresentation`; a null ID when it is malformed or uses another
    // scheme. Whether the store and entity exist is the context's business.
    static ObjectID fromURIRepresentation(const QUrl& uri, const QString& scheme);

    bool operator==(const ObjectID& o) const
    {
        return m_number == o.m_number && m_store == o.m_store && m_entity == o.m_entity;
    }
    bool operator!=(const ObjectID& o) const { return !(*this == o); }

private:
    QUuid m_store;
    QString m_entity;
    qint64 m_number = 0;
};

inline size_t qHash(const ObjectID& id, size_t seed = 0)
{
    return qHashMulti(seed, id.storeUUID(), id.entityName(), id.number());
}

} // namespace platform
