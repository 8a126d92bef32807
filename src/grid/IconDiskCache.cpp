/*
 * Keeps decoded icons on disk, one file per digest and square: a 16-byte header, then the
 * premultiplied pixels. find refuses any file whose header, dimensions or size do not match
 * exactly, and touches the modification time of each file it returns. store writes the whole file
 * through QSaveFile and adds its size to a counter under m_writing; prune deletes the least
 * recently modified files once that counter passes an eighth of the limit, or on the object's
 * first store.
 */
#include "grid/IconDiskCache.h"

#include "platform/core/Folders.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace {

// Marks a file as an entry of this layout; find compares all eight bytes.
constexpr char entryMagic[8] = {'M', 'A', 'V', 'U', 'I', 'C', 'N', '1'};

struct EntryHeader {
    char magic[8];
    quint32 width;
    quint32 height;
};
static_assert(sizeof(EntryHeader) == 16);

constexpr int digestLength = 64; // hexadecimal digits of 256 bits

// Accepts exactly 64 lowercase hex digits, the form toHex gives digestOf's result, so a file name
// built from it holds no path separator.
bool isDigest(const QByteArray& digest)
{
    return digest.size() == digestLength && std::all_of(digest.begin(), digest.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

} // namespace

QString IconDiskCache::standardDirectory()
{
    return platform::Folders::cacheHome() + QLatin1Char('/') + platform::Folders::programIdentifier
        + QStringLiteral("/icons");
}

QByteArray IconDiskCache::digestOf(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Blake2b_256).toHex();
}

IconDiskCache::IconDiskCache(const QString& directory, qint64 byteLimit)
    : m_directory(directory)
    , m_byteLimit(byteLimit)
{
}

// For a 64x64 square this gives "<directory>/<digest>-64x64.icon": the square names the file, not
// the picture's own size.
QString IconDiskCache::pathOf(const QByteArray& digest, QSize square) const
{
    return QStringLiteral("%1/%2-%3x%4.icon")
        .arg(m_directory, QString::fromLatin1(digest))
        .arg(square.width())
        .arg(square.height());
}

QImage IconDiskCache::find(const QByteArray& digest, QSize square) const
{
    if (m_directory.isEmpty() || !isDigest(digest) || square.isEmpty())
        return {};
    QFile file(pathOf(digest, square));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    EntryHeader header{};
    if (file.read(reinterpret_cast<char*>(&header), sizeof header) != qint64(sizeof header)
        || std::memcmp(header.magic, entryMagic, sizeof entryMagic) != 0)
        return {};
    // store never keeps a picture larger than its square, so a header claiming one marks a foreign
    // or damaged file.
    if (header.width < 1 || header.height < 1 || header.width > quint32(square.width())
        || header.height > quint32(square.height()))
        return {};
    const qint64 pixelBytes = qint64(header.width) * header.height * 4;
    // A 48x48 entry must be exactly 16 + 48*48*4 = 9232 bytes; a truncated or padded file is
    // refused.
    if (file.size() != qint64(sizeof header) + pixelBytes)
        return {};
    QImage image(int(header.width), int(header.height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || image.sizeInBytes() != pixelBytes)
        return {};
    if (file.read(reinterpret_cast<char*>(image.bits()), pixelBytes) != pixelBytes)
        return {};
    // Used now: the entries used least recently are the first to go.
    file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    return image;
}

void IconDiskCache::store(const QByteArray& digest, QSize square, const QImage& picture)
{
    if (m_directory.isEmpty() || !isDigest(digest) || picture.isNull() || picture.width() > square.width()
        || picture.height() > square.height())
        return;
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QMutexLocker lock(&m_writing);
        // The folder is made once per object, on the first store, under the lock so that two
        // threads do not both try.
        if (!m_folderMade) {
            if (!platform::Folders::ensureFolder(m_directory))
                return;
            m_folderMade = true;
        }
    }
    QSaveFile file(pathOf(digest, square));
    if (!file.open(QIODevice::WriteOnly))
        return;
    EntryHeader header{};
    std::memcpy(header.magic, entryMagic, sizeof entryMagic);
    header.width = quint32(image.width());
    header.height = quint32(image.height());
    file.write(reinterpret_cast<const char*>(&header), sizeof header);
    // Writing row by row copies only width*4 bytes of each scan line, whatever the image's bytes
    // per line.
    const qint64 rowBytes = qint64(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y)
        file.write(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes);
    if (!file.commit())
        return;
    bool pruneNow = false;
    {
        QMutexLocker lock(&m_writing);
        m_writtenSincePrune += qint64(sizeof header) + rowBytes * image.height();
        // With the default 64 MiB limit, a prune follows every 8 MiB written, and the object's
        // first successful store always prunes.
        pruneNow = !m_prunedThisRun || m_writtenSincePrune >= m_byteLimit / 8;
        if (pruneNow) {
            m_prunedThisRun = true;
            m_writtenSincePrune = 0;
        }
    }
    if (pruneNow)
        prune();
}

void IconDiskCache::prune()
{
    if (m_directory.isEmpty())
        return;
    // Every file counts, a write left unfinished by a crash too; oldest first.
    const QFileInfoList entries = QDir(m_directory).entryInfoList(QDir::Files | QDir::Hidden, QDir::Time | QDir::Reversed);
    qint64 total = 0;
    for (const QFileInfo& entry : entries)
        total += entry.size();
    if (total <= m_byteLimit)
        return;
    // With a 64 MiB limit, pruning starts only above 64 MiB and stops at or below 48 MiB.
    const qint64 target = m_byteLimit / 4 * 3;
    for (const QFileInfo& entry : entries) {
        if (total <= target)
            break;
        // A file that cannot be removed is skipped and its size still counts, so the loop may end
        // above the target.
        if (QFile::remove(entry.filePath()))
            total -= entry.size();
    }
}
