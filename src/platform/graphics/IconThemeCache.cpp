/*
 * Reads a theme folder's icon-theme.cache into memory once and answers, for each icon name, which
 * subfolders hold it and with which extensions. The constructor keeps the bytes only when the file
 * is fresh, of a sane size, and has a version 1 header whose hash table and folder list fit inside
 * it. Every later read goes through word, half and stringAt, which check bounds, so a damaged file
 * yields empty answers rather than reads past the end.
 */
#include "platform/graphics/IconThemeCache.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace platform::IconTheme {

namespace {

// Serves both as the chain's end in foldersHolding and as word's answer for an offset outside the
// data, so a bad offset stops a walk the same way a real end does.
constexpr quint32 None = 0xffffffff;
// 64 << 20 bytes is 64 MiB; a larger file is not read, and the cache counts as missing.
constexpr qint64 LargestCache = 64 << 20;

// The cache's hash of an icon name (the bytes taken as signed chars).
quint32 nameHash(const QByteArray& name)
{
    // Each step computes h*31 + c, wrapping in 32 bits: for "ab", h starts at 97 and becomes
    // 97*31+98 = 3105.
    if (name.isEmpty())
        return 0;
    quint32 h = quint32(qint32(static_cast<signed char>(name.at(0))));
    for (qsizetype i = 1; i < name.size(); ++i)
        h = (h << 5) - h + quint32(qint32(static_cast<signed char>(name.at(i))));
    return h;
}

} // namespace

ThemeCache::ThemeCache(const QString& themeFolder)
{
    const QString path = themeFolder + QStringLiteral("/icon-theme.cache");
    const QFileInfo cache(path);
    const QFileInfo folder(themeFolder);
    // Twelve bytes is the least that holds the version and the two offsets read at 4 and 8. A
    // cache older than its folder is stale, since icons may have been added after it was written.
    if (!cache.isFile() || cache.size() < 12 || cache.size() > LargestCache
        || cache.lastModified() < folder.lastModified())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // If any step up to here fails, m_data stays empty, which isValid reads as no cache.
    m_data = file.readAll();
    // Version 1.x, with its hash table and folder list inside the file; otherwise it is passed
    // over like a missing one.
    const quint32 hashAt = word(4), buckets = word(hashAt), folderListAt = word(8), folders = word(folderListAt);
    // The sums are made in 64 bits so that an offset near the top of the 32-bit range cannot wrap
    // around and pass the bounds test. Clearing m_data makes the whole cache invalid.
    if (half(0) != 1 || buckets == None || buckets == 0 || !inside(quint64(hashAt) + 4, quint64(buckets) * 4)
        || folders == None || !inside(quint64(folderListAt) + 4, quint64(folders) * 4))
        m_data.clear();
}

quint32 ThemeCache::word(quint32 at) const
{
    // This is the big-endian value at `at`, or None when the four bytes are not all inside the
    // data.
    return inside(at, 4) ? qFromBigEndian<quint32>(m_data.constData() + at) : None;
}

quint16 ThemeCache::half(quint32 at) const
{
    // This returns 0 when out of range, which the version test in the constructor then rejects.
    return inside(at, 2) ? qFromBigEndian<quint16>(m_data.constData() + at) : 0;
}

QByteArray ThemeCache::stringAt(quint32 at) const
{
    if (!inside(at, 1))
        return {};
    const char* begin = m_data.constData() + at;
    const qsizetype room = m_data.size() - qsizetype(at);
    // The string runs to the first NUL after `at`. With no NUL before the end of the data, the
    // result is empty rather than unterminated.
    const void* end = memchr(begin, '\0', size_t(room));
    return end ? QByteArray(begin, static_cast<const char*>(end) - begin) : QByteArray();
}

QHash<QString, QStringList> ThemeCache::foldersHolding(const QString& name) const
{
    QHash<QString, QStringList> found;
    if (!isValid())
        return found;
    const QByteArray key = name.toUtf8();
    const quint32 hashAt = word(4);
    const quint32 folderListAt = word(8);
    const quint32 buckets = word(hashAt);
    const quint32 folders = word(folderListAt);
    if (buckets == None || buckets == 0 || folders == None)
        return found;
    // This picks the head of the bucket's chain. For example, a hash of 3105 over 251 buckets
    // gives bucket 93, whose word sits at hashAt + 4 + 372.
    quint32 icon = word(hashAt + 4 + 4 * (nameHash(key) % buckets));
    // A chain longer than the file has room for is a broken one.
    for (int steps = 0; icon != None && steps < m_data.size() / 12; ++steps) {
        // Each chain entry holds the offset of the next entry at +0, its name's offset at +4 and
        // its image list's offset at +8.
        if (stringAt(word(icon + 4)) == key) {
            const quint32 imagesAt = word(icon + 8);
            const quint32 images = word(imagesAt);
            // An image list is a count followed by entries 8 bytes apart; each entry begins with a
            // folder index and a flags half-word.
            if (images == None || !inside(quint64(imagesAt) + 4, quint64(images) * 8))
                return found;
            for (quint32 i = 0; i < images; ++i) {
                const quint32 at = imagesAt + 4 + i * 8;
                const quint16 folder = half(at);
                const quint16 flags = half(at + 2);
                // A folder index beyond the folder list is skipped rather than read.
                if (folder >= folders)
                    continue;
                const QString folderName = QString::fromUtf8(stringAt(word(folderListAt + 4 + 4 * folder)));
                // If the same folder appears twice for a name, its extensions are appended again.
                QStringList& extensions = found[folderName];
                // In the order the lookup prefers them.
                if (flags & 4)
                    extensions << QStringLiteral(".png");
                if (flags & 2)
                    extensions << QStringLiteral(".svg");
                if (flags & 1)
                    extensions << QStringLiteral(".xpm");
            }
            return found;
        }
        // When the name does not match, the walk follows the chain to the next entry; None, or an
        // offset out of range, ends it.
        icon = word(icon);
    }
    return found;
}

} // namespace platform::IconTheme
