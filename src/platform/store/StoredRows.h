#pragma once
// Rows of attribute values as a file stored them (numbers, and texts in UTF-8), kept for the
// objects made from them until each object's values are first read.
//
// Opening a large collection makes every object, but the first window reads the values of a
// screenful: making a QVariant and a QString of each value of 10,000 apps was a third of the
// objects' cost at start. An object made from a row refers to its row here (see
// AttributeValues) and makes its values from it on first use.
//
// Filled by one thread (a store's reading thread) before it is shared, then never changed: any
// thread may read it, and a save's snapshot of an object not read yet reads its row on the
// saving thread. Shared by reference count; it lives as long as an object or a snapshot still
// refers to one of its rows.
#include "platform/store/ObjectModel.h"

#include <QByteArray>
#include <QList>
#include <QSharedData>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace platform {

class StoredRows : public QSharedData {
public:
    // `types` by attribute index.
    explicit StoredRows(std::vector<AttributeType> types) : m_types(std::move(types)) {}

    // Filling, row by row: values in increasing order of attribute; an attribute without a
    // value is left out. Numbers must fit their attribute (the store checks them as it reads).
    void reserve(size_t rows, size_t values, qsizetype textBytes);
    void beginRow();
    void addNumber(int index, qint64 n);
    void addText(int index, const char* utf8, qsizetype bytes);

    uint32_t rowCount() const { return uint32_t(m_mask.size()); }
    // Bit i: attribute i has a value in the row.
    uint32_t valueMask(uint32_t row) const { return m_mask[row]; }
    // The row's values, in order of attribute index, appended to `values`.
    void appendValues(uint32_t row, QList<QVariant>& values) const;
    // The row's text of attribute `index`; a null QString when it has none.
    QString text(uint32_t row, int index) const;

private:
    QVariant valueAt(size_t word, int index) const;
    QString textAt(size_t word) const;

    std::vector<AttributeType> m_types;
    std::vector<uint32_t> m_mask;  // per row
    std::vector<uint32_t> m_first; // per row: its first word
    // Per value: the number, or a text's place in m_text (offset << 32 | length).
    std::vector<qint64> m_words;
    QByteArray m_text;
};

} // namespace platform
