#pragma once
// PNG files built a chunk at a time, for tests and fuzz targets of picture decoding that choose
// what lies in each chunk.
#include <QByteArray>
#include <QtEndian>

namespace pngchunks {

inline quint32 crc32Of(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// A chunk: its length, name, body and checksum.
inline QByteArray chunk(const QByteArray& name, const QByteArray& body)
{
    return bigEndian(quint32(body.size())) + name + body + bigEndian(crc32Of(name + body));
}

inline QByteArray signature()
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8);
}

// The header of a picture of `width` x `height` pixels.
inline QByteArray header(int width, int height, int depth, int colourType, int interlace = 0)
{
    return chunk("IHDR", bigEndian(quint32(width)) + bigEndian(quint32(height)) + char(depth) + char(colourType) + '\0'
                             + '\0' + char(interlace));
}

} // namespace pngchunks
