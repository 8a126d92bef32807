/*
 * Packs rows of values into a few flat arrays instead of one container per row. Each row keeps a
 * bit mask of the attributes it holds and the index of its first word. Its values follow in
 * increasing attribute order, and a text is an offset and length into one shared UTF-8 buffer.
 * Readers find a value's word by counting the mask's lower bits, and make QVariants from the
 * attribute type only when asked.
 */
#include "platform/store/StoredRows.h"

#include <QDateTime>

#include <bit>

namespace platform {

void StoredRows::reserve(size_t rows, size_t values, qsizetype textBytes)
{
    m_mask.reserve(rows);
    m_first.reserve(rows);
    m_words.reserve(values);
    m_text.reserve(textBytes);
}

void StoredRows::beginRow()
{
    m_mask.push_back(0);
    m_first.push_back(uint32_t(m_words.size()));
}

void StoredRows::addNumber(int index, qint64 n)
{
    // Indexes must come in increasing order, since readers count lower bits to find a value's
    // word. The index must also be below 32 to fit the mask.
    m_mask.back() |= 1u << index;
    m_words.push_back(n);
}

void StoredRows::addText(int index, const char* utf8, qsizetype bytes)
{
    m_mask.back() |= 1u << index;
    // Offset in the high half, byte length in the low half: a 5-byte text appended while m_text
    // holds 12 bytes is stored as 12 << 32 | 5.
    m_words.push_back(qint64(m_text.size()) << 32 | qint64(bytes));
    m_text.append(utf8, bytes);
}

QString StoredRows::textAt(size_t word) const
{
    const qint64 n = m_words[word];
    const qsizetype length = qsizetype(n & 0xffffffff);
    // "" is a value of its own, distinct from no text.
    return length > 0 ? QString::fromUtf8(m_text.constData() + (n >> 32), length) : QStringLiteral("");
}

QVariant StoredRows::valueAt(size_t word, int index) const
{
    const qint64 n = m_words[word];
    switch (m_types[size_t(index)]) {
    case AttributeType::String:
        return textAt(word);
    case AttributeType::Bool:
        return QVariant(n != 0);
    case AttributeType::Date:
        return QDateTime::fromMSecsSinceEpoch(n, Qt::UTC);
    case AttributeType::Int16:
    case AttributeType::Int32:
        return QVariant(qint32(n));
    case AttributeType::Data:
        break;
    }
    return {};
}

void StoredRows::appendValues(uint32_t row, QList<QVariant>& values) const
{
    // Clears the lowest set bit each turn, so values come in attribute order and each one takes
    // the next word: mask 0b1010 yields attribute 1 from word first and attribute 3 from word
    // first+1.
    size_t word = m_first[row];
    for (uint32_t mask = m_mask[row]; mask; mask &= mask - 1)
        values.append(valueAt(word++, std::countr_zero(mask)));
}

QString StoredRows::text(uint32_t row, int index) const
{
    const uint32_t mask = m_mask[row];
    if (!((mask >> index) & 1u) || m_types[size_t(index)] != AttributeType::String)
        return {};
    // The row's first word plus the number of values held for lower attributes: with mask 0b1011
    // and index 3, two lower bits are set, so the word is first+2.
    const size_t word = m_first[row] + size_t(std::popcount(mask & ((1u << index) - 1u)));
    return textAt(word);
}

} // namespace platform
