#pragma once
// The PNG pictures icons nearly always are, decoded in about a third of the time Qt's reader
// takes (libpng and zlib): the compressed rows are inflated whole by libdeflate, opened on first
// use, and the Paeth filter most icons use is undone four rows at a time (PngRows.h). On a very
// first start the icons of the first screen are decoded while the window is made, and their
// decoding took processor time the start needed.
//
// Only pictures read the same way by both are taken: anything else, or anything doubtful, is
// left to Qt's reader, which reads every kind and says what is wrong.
#include <QByteArrayView>
#include <QImage>

namespace platform {

// The first eight bytes of every PNG file.
inline constexpr QByteArrayView pngSignature("\x89PNG\r\n\x1a\n", 8);

// The picture in premultiplied ARGB, when `data` is a well-formed PNG of 8-bit RGB or RGBA
// pixels, not interlaced, without a colour key, at most `maxSide` pixels a side and 16 MB; a null
// image for any other data, a damaged file, or when libdeflate is not there.
QImage decodeCommonPng(QByteArrayView data, int maxSide);

} // namespace platform
