/*
 * Reads and edits one to-many relationship of an owner object: reads go to the owner's current
 * related-object list, edits go to the owner's context through link, unlink and moveRelated. A
 * proxy with no owner or a negative relationship index reads as empty and refuses every edit. The
 * ordered variant adds access by index and builds a move of several objects from single moves.
 */
#include "platform/store/RelationshipProxy.h"

#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

namespace platform {

int MutableSet::count() const
{
    return isValid() ? m_owner->relatedObjects(m_relationship).size() : 0;
}

bool MutableSet::contains(const ManagedObject* object) const
{
    return isValid() && m_owner->relatedObjects(m_relationship).contains(object);
}

QList<ManagedObject*> MutableSet::toList() const
{
    return isValid() ? m_owner->relatedObjects(m_relationship) : QList<ManagedObject*>();
}

bool MutableSet::add(ManagedObject* object)
{
    // Index -1 places the object at the end of the list.
    return isValid() && object && m_owner->managedObjectContext()->link(m_owner, m_relationship, object, -1, -1);
}

bool MutableSet::remove(ManagedObject* object)
{
    return isValid() && object && m_owner->managedObjectContext()->unlink(m_owner, m_relationship, object);
}

ManagedObject* MutableOrderedSet::at(int index) const
{
    if (!isValid())
        return nullptr;
    const QList<ManagedObject*>& list = m_owner->relatedObjects(m_relationship);
    return index >= 0 && index < list.size() ? list[index] : nullptr;
}

int MutableOrderedSet::indexOf(const ManagedObject* object) const
{
    return isValid() ? m_owner->relatedObjects(m_relationship).indexOf(object) : -1;
}

bool MutableOrderedSet::insert(int index, ManagedObject* object)
{
    return isValid() && object && m_owner->managedObjectContext()->link(m_owner, m_relationship, object, index, -1);
}

bool MutableOrderedSet::removeAt(int index)
{
    // at gives null for an index out of range, so removeAt then returns false without touching the
    // relationship.
    ManagedObject* o = at(index);
    return o && remove(o);
}

bool MutableOrderedSet::move(int from, int to)
{
    return isValid() && m_owner->managedObjectContext()->moveRelated(m_owner, m_relationship, from, to);
}

bool MutableOrderedSet::moveObjectsAtIndexes(const QList<int>& indexes, int to)
{
    if (!isValid() || indexes.isEmpty())
        return false;
    QList<ManagedObject*> list = m_owner->relatedObjects(m_relationship);
    QList<int> sorted = indexes;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // Duplicates were removed above, so naming index 2 twice moves one object; any index out of
    // range rejects the whole call.
    if (sorted.first() < 0 || sorted.last() >= list.size())
        return false;
    // Work out the final order, then reach it by single moves (each one undoable).
    QList<ManagedObject*> moving;
    // Taken out from the highest index down so lower indexes still point at their objects; prepend
    // keeps them in ascending order.
    for (int i = sorted.size() - 1; i >= 0; --i)
        moving.prepend(list.takeAt(sorted[i]));
    // to indexes the list without the moving objects and is clamped to it.
    to = qBound(0, to, int(list.size()));
    for (int k = 0; k < moving.size(); ++k)
        list.insert(to + k, moving[k]);
    bool changed = false;
    // Each move brings the object meant for position i there; positions before i are already right
    // and stay so. Example: [A,B,C,D], indexes {3,0}, to 1 gives target [B,A,D,C]; move(1,0) gives
    // [B,A,C,D], then move(3,2) gives [B,A,D,C].
    for (int i = 0; i < list.size(); ++i) {
        const int current = indexOf(list[i]);
        if (current != i)
            changed = move(current, i) || changed;
    }
    return changed;
}

} // namespace platform
