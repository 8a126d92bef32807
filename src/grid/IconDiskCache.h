#pragma once
// Decoded icons kept on disk from one run to the next, so that the icons of a window's first
// screen need no decoding when the program starts again: a PNG of 256 x 256 pixels takes about
// a millisecond to decode, a picture kept here a few microseconds to read.
//
// An entry is found by the digest of the icon's data (BLAKE2b, 256 bits) and the square it was
// fitted into, so an edited icon simply has another entry and nothing is ever stale. Each entry
// is one file, "<digest>-<width>x<height>.icon" in `standardDirectory()` (the user's cache
// folder, private to the user): a short header, then the picture's pixels as the program draws
// them (32-bit premultiplied ARGB in the machine's byte order). A file that is not exactly such
// an entry (cut short, from another version, of the wrong size) is not used, and the decoded
// picture replaces it.
//
// Files are written whole or not at all (written aside, then renamed). The folder stays within
// `byteLimit`: after every eighth of it written, and at the first write of a run, the entries
// used least recently (a found entry counts as used) go until it is within three quarters.
//
// Safe to use from several threads at once (the decoding threads use it).
#include <QByteArray>
#include <QImage>
#include <QMutex>
#include <QSize>
#include <QString>

class IconDiskCache {
public:
    static constexpr qint64 defaultByteLimit = 64 * 1024 * 1024;

    // "$XDG_CACHE_HOME/io.brelmot.mavu/icons" (made when first written to).
    static QString standardDirectory();
    // The key of an icon's data.
    static QByteArray digestOf(const QByteArray& data);

    explicit IconDiskCache(const QString& directory, qint64 byteLimit = defaultByteLimit);

    QString directory() const { return m_directory; }
    // The picture kept for the data of `digest` fitted into `square`, or a null image.
    QImage find(const QByteArray& digest, QSize square) const;
    // Keeps `image`, decoded from the data of `digest` and fitted into `square`. Null images and
    // pictures larger than the square are not kept.
    void store(const QByteArray& digest, QSize square, const QImage& image);
    // Removes the entries used least recently until the folder is within three quarters of its
    // bound (when it is over the bound).
    void prune();

private:
    QString pathOf(const QByteArray& digest, QSize square) const;

    const QString m_directory;
    const qint64 m_byteLimit;
    QMutex m_writing; // guards the counters below
    bool m_folderMade = false;
    qint64 m_writtenSincePrune = 0;
    bool m_prunedThisRun = false;
};
