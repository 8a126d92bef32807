#pragma once
// An object's attribute values by attribute index, holding only the values that were set.
//
// An object read from a file has most of its entity's attributes unset (an app names a title
// and a path, rarely a licence or a note); a value for each of them, set or not, took some 500
// bytes an app, half of a large collection's memory at start, and new memory is the start's
// dearest cost. Reads of an unset index give an invalid QVariant, as a stored invalid value
// would.
//
// The values are implicitly shared: a copy (a save's snapshot of the object) costs a reference,
// and the first change after it copies them. At most 32 attributes (the bit masks of
// ManagedObject have the same bound).
#include <QList>
#include <QVariant>

#include <bit>
#include <cstdint>

namespace platform {

class AttributeValues {
public:
    bool has(int index) const { return (m_set >> index) & 1u; }

    // The value at `index`; an invalid QVariant when none was set.
    const QVariant& at(int index) const
    {
        static const QVariant none;
        return has(index) ? m_values.at(placeOf(index)) : none;
    }

    // Sets the value at `index`. An invalid value where none is set keeps the room.
    void set(int index, QVariant value)
    {
        if (has(index)) {
            m_values[placeOf(index)] = std::move(value);
        } else if (value.isValid()) {
            if ((m_set >> index) == 0) // above every set one: the order a load sets them in
                m_values.append(std::move(value));
            else
                m_values.insert(placeOf(index), std::move(value));
            m_set |= 1u << index;
        }
    }

    // Room for `count` values, for an object about to get them (in order of index, say).
    void reserve(qsizetype count) { m_values.reserve(count); }

    // Bring into the processor's cache, ahead of a loop's use: the values' shared header (which
    // a copy counts on), or the value at `index`.
    void prefetch() const { __builtin_prefetch(reinterpret_cast<const char*>(m_values.constData()) - 16); }
    void prefetch(int index) const
    {
        if (has(index))
            __builtin_prefetch(m_values.constData() + placeOf(index));
    }

private:
    qsizetype placeOf(int index) const { return std::popcount(m_set & ((1u << index) - 1u)); }

    uint32_t m_set = 0;      // bit i: index i has a value, at its place among the set ones
    QList<QVariant> m_values; // the set values, by index
};

} // namespace platform
