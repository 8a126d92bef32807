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
//
// Values read from a file may stay in their stored row (`setStored`, see StoredRows) until the
// first use of any of them, which makes them all. Every member that reads or changes them
// settles them first (the prefetches, a hint, and `storedRows`/`storedRow`, which ask for the
// row itself, do not); so the reads are const but not safe beside each other on two threads,
// as for any object of the store. A copy made before they settle refers to the row as well, and
// each side makes its own values from it.
#include "platform/store/StoredRows.h"

#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QVariant>

#include <bit>
#include <cstdint>

namespace platform {

class AttributeValues {
public:
    bool has(int index) const
    {
        settle();
        return (m_set >> index) & 1u;
    }

    // The value at `index`; an invalid QVariant when none was set.
    const QVariant& at(int index) const
    {
        static const QVariant none;
        return has(index) ? m_values.at(placeOf(index)) : none;
    }

    // Sets the value at `index`. An invalid value where none is set keeps the room.
    void set(int index, QVariant value)
    {
        settle();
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
    void reserve(qsizetype count)
    {
        settle();
        m_values.reserve(count);
    }

    // The values are those of `row` of `rows`, made when first used. Replaces any set before.
    void setStored(QExplicitlySharedDataPointer<StoredRows> rows, uint32_t row)
    {
        m_values.clear();
        m_set = 0;
        m_rows = std::move(rows);
        m_row = row;
    }
    // Makes the values still kept in their row now.
    void settle() const
    {
        if (m_rows) [[unlikely]]
            make();
    }
    // The row the values are still kept in (null once they are made), for a reader that wants
    // one of them without making them all; `storedRow` is its place there.
    const StoredRows* storedRows() const { return m_rows.data(); }
    uint32_t storedRow() const { return m_row; }

    // Bring into the processor's cache, ahead of a loop's use: the values' shared header (which
    // a copy counts on), or the value at `index`. Values still in their row are left there.
    void prefetch() const
    {
        if (!m_rows)
            __builtin_prefetch(reinterpret_cast<const char*>(m_values.constData()) - 16);
    }
    void prefetch(int index) const
    {
        if (!m_rows && ((m_set >> index) & 1u))
            __builtin_prefetch(m_values.constData() + placeOf(index));
    }

private:
    qsizetype placeOf(int index) const { return std::popcount(m_set & ((1u << index) - 1u)); }
    void make() const
    {
        m_set = m_rows->valueMask(m_row);
        m_values.reserve(std::popcount(m_set));
        m_rows->appendValues(m_row, m_values);
        m_rows.reset();
    }

    // Made from the stored row on first use, hence mutable.
    mutable uint32_t m_set = 0;      // bit i: index i has a value, at its place among the set ones
    uint32_t m_row = 0;
    mutable QList<QVariant> m_values; // the set values, by index
    mutable QExplicitlySharedDataPointer<StoredRows> m_rows;
};

} // namespace platform
