#pragma once
// Live proxies of a to-many relationship: they read and edit the relationship as it is now,
// keep both sides of it in step and register every edit with the context's undo manager.
// Each related object appears once; adding one that is already there changes nothing.
#include <QList>

namespace platform {

class ManagedObject;

class MutableSet {
public:
    MutableSet() = default;
    MutableSet(ManagedObject* owner, int relationship) : m_owner(owner), m_relationship(relationship) {}
    bool isValid() const { return m_owner && m_relationship >= 0; }

    int count() const;
    bool isEmpty() const { return count() == 0; }
    bool contains(const ManagedObject* object) const;
    QList<ManagedObject*> toList() const; // in the order the objects were added

    // False when nothing changed (already there / not there, wrong entity, deleted object).
    bool add(ManagedObject* object);
    bool remove(ManagedObject* object);

protected:
    ManagedObject* m_owner = nullptr;
    int m_relationship = -1;
};

class MutableOrderedSet : public MutableSet {
public:
    using MutableSet::MutableSet;

    ManagedObject* at(int index) const; // null out of range
    int indexOf(const ManagedObject* object) const; // -1 when absent

    // `index` is clamped to 0..count; -1 means the end.
    bool insert(int index, ManagedObject* object);
    bool append(ManagedObject* object) { return insert(-1, object); }
    bool removeAt(int index);
    // Takes the object at `from` out and puts it at `to`, an index of the list without it.
    bool move(int from, int to);
    // Takes the objects at `indexes` out and puts them, in their order, at `to` of the list
    // without them.
    bool moveObjectsAtIndexes(const QList<int>& indexes, int to);
};

// Typed views for program classes.
template <class T>
class SetProxy : public MutableSet {
public:
    using MutableSet::MutableSet;
    SetProxy(const MutableSet& s) : MutableSet(s) {}
    QList<T*> toList() const
    {
        QList<T*> out;
        for (ManagedObject* o : MutableSet::toList())
            out.append(static_cast<T*>(o));
        return out;
    }
};

template <class T>
class OrderedSetProxy : public MutableOrderedSet {
public:
    using MutableOrderedSet::MutableOrderedSet;
    OrderedSetProxy(const MutableOrderedSet& s) : MutableOrderedSet(s) {}
    T* at(int index) const { return static_cast<T*>(MutableOrderedSet::at(index)); }
    QList<T*> toList() const
    {
        QList<T*> out;
        for (ManagedObject* o : MutableSet::toList())
            out.append(static_cast<T*>(o));
        return out;
    }
};

} // namespace platform
