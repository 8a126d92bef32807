/*
 * Holds pictures as an Image: a shared, immutable Data with one or more representations (bitmaps,
 * or SVG bytes with an optional tint), a point size, a template flag and a key that is unique to
 * each Data. Every with* or tinted call copies the Data into a new one with a fresh key instead of
 * changing shared state. Drawing measures the target in device pixels, picks the best
 * representation for that size, and renders SVGs through a per-thread cache of parsed renderers.
 * Around these sit decoders for files, bytes and QIcons, with bounds on file size and pixel size.
 */
#include "platform/graphics/Image.h"

#include "platform/core/FileNames.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/ImageIconEngine.h"
#include "platform/graphics/PngDecoder.h"
#include "platform/graphics/ShrinkImage.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QSvgRenderer>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace platform {

namespace {

// The counter is atomic so that Data made on any thread gets a distinct key. It starts at 1, which
// leaves 0 as cacheKey's answer for a null image.
std::atomic<qint64> nextKey{1};

// Bitmaps above this many pixels a side are refused rather than allocated.
constexpr int maxSide = 16384;

bool looksLikeSvg(const QByteArray& data)
{
    const QByteArray head = data.left(512).trimmed();
    // Only an XML declaration followed by "<svg" within the first 4096 bytes counts. An SVG with a
    // longer prolog is not recognised, so fromSvgData returns null for it.
    return head.startsWith("<svg") || (head.startsWith("<?xml") && data.left(4096).contains("<svg"));
}

// A reader of `buffer`. PNG data, which stored icons are, goes straight to Qt's own PNG reader:
// left to guess, the reader would load and ask every image plug-in (GIF, ICO, JPEG, SVG, ...)
// first.
void prepareReader(QImageReader& reader, QBuffer& buffer, const QByteArray& bytes)
{
    reader.setDevice(&buffer);
    if (bytes.startsWith(pngSignature)) {
        reader.setAutoDetectImageFormat(false);
        reader.setFormat("png");
    }
}

QImage transparentBitmap(const QSize& pixels)
{
    if (pixels.isEmpty() || pixels.width() > maxSide || pixels.height() > maxSide)
        return {};
    QImage img(pixels, QImage::Format_ARGB32_Premultiplied);
    // The fill is skipped when the allocation failed, in which case the null image is returned.
    if (!img.isNull())
        img.fill(Qt::transparent);
    return img;
}

// A drawing's parsed form, kept by the thread that parsed it (a renderer belongs to its thread):
// an SVG is parsed once, not at each paint. The last few drawings stay; each entry holds its
// bytes, so no other drawing's bytes can come to the same address while it is kept.
QSvgRenderer& svgRenderer(const QByteArray& svg)
{
    struct Parsed {
        QByteArray svg;
        std::unique_ptr<QSvgRenderer> renderer;
    };
    constexpr size_t kept = 16;
    thread_local std::vector<Parsed> parsed; // the most recently used last
    for (auto it = parsed.begin(); it != parsed.end(); ++it) {
        // Entries are matched by buffer address and length, not by content. The copy held in each
        // entry keeps that buffer alive, so the address cannot be reused while the entry exists.
        if (it->svg.constData() == svg.constData() && it->svg.size() == svg.size()) {
            // Moves the entry that was hit to the back, keeping the vector ordered from least to
            // most recently used.
            std::rotate(it, it + 1, parsed.end());
            return *parsed.back().renderer;
        }
    }
    // The seventeenth distinct drawing drops the least recently used one. A returned reference
    // therefore lasts only until sixteen other drawings have been parsed on the same thread.
    if (parsed.size() == kept)
        parsed.erase(parsed.begin());
    parsed.push_back({svg, std::make_unique<QSvgRenderer>(svg)});
    return *parsed.back().renderer;
}

void drawRep(QPainter& p, const ImageRep& rep, const QRectF& target)
{
    if (rep.isVector() && rep.tint.isValid()) {
        // The device transform already holds the device's pixel ratio.
        const QSize pixels = p.deviceTransform().mapRect(target).size().toSize().expandedTo(QSize(1, 1));
        QImage layer = transparentBitmap(pixels);
        if (layer.isNull())
            return;
        QPainter lp(&layer);
        QSvgRenderer& renderer = svgRenderer(rep.svg);
        renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
        renderer.render(&lp, QRectF(QPointF(0, 0), QSizeF(pixels)));
        // Source-atop paints the tint only where the drawing already has alpha, so its shape is
        // kept and its colours are replaced.
        lp.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        lp.fillRect(layer.rect(), rep.tint);
        lp.end();
        p.drawImage(target, layer);
    } else if (rep.isVector()) {
        QSvgRenderer& renderer = svgRenderer(rep.svg);
        // The renderer is shared through the cache, so each use sets the aspect mode again instead
        // of relying on an earlier setting.
        renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
        renderer.render(&p, target);
    } else if (!rep.bitmap.isNull()) {
        p.drawImage(target, rep.bitmap);
    }
}

} // namespace

PainterMode toPainterMode(CompositingOperation op)
{
    using Op = CompositingOperation;
    using M = QPainter::CompositionMode;
    // Each operation with a QPainter counterpart maps to it directly. Highlight is drawn as
    // source-over.
    switch (op) {
    case Op::Clear: return { M::CompositionMode_Clear };
    case Op::Copy: return { M::CompositionMode_Source };
    case Op::SourceOver: return { M::CompositionMode_SourceOver };
    case Op::SourceIn: return { M::CompositionMode_SourceIn };
    case Op::SourceOut: return { M::CompositionMode_SourceOut };
    case Op::SourceAtop: return { M::CompositionMode_SourceAtop };
    case Op::DestinationOver: return { M::CompositionMode_DestinationOver };
    case Op::DestinationIn: return { M::CompositionMode_DestinationIn };
    case Op::DestinationOut: return { M::CompositionMode_DestinationOut };
    case Op::DestinationAtop: return { M::CompositionMode_DestinationAtop };
    case Op::XOR: return { M::CompositionMode_Xor };
    case Op::Highlight: return { M::CompositionMode_SourceOver };
    case Op::PlusLighter: return { M::CompositionMode_Plus };
    case Op::Multiply: return { M::CompositionMode_Multiply };
    case Op::Screen: return { M::CompositionMode_Screen };
    case Op::Overlay: return { M::CompositionMode_Overlay };
    case Op::Darken: return { M::CompositionMode_Darken };
    case Op::Lighten: return { M::CompositionMode_Lighten };
    case Op::ColorDodge: return { M::CompositionMode_ColorDodge };
    case Op::ColorBurn: return { M::CompositionMode_ColorBurn };
    case Op::SoftLight: return { M::CompositionMode_SoftLight };
    case Op::HardLight: return { M::CompositionMode_HardLight };
    case Op::Difference: return { M::CompositionMode_Difference };
    case Op::Exclusion: return { M::CompositionMode_Exclusion };
    case Op::PlusDarker:
    case Op::Hue:
    case Op::Saturation:
    case Op::Color:
    case Op::Luminosity:
        break;
    }
    // The operations listed without a QPainter mode, and any other value, end here as source-over
    // with the second member false.
    return { M::CompositionMode_SourceOver, false };
}

PainterMode toPainterMode(int rawOperation)
{
    // Values from 0 to 28 are cast to the enum. A value inside that range that is not named in the
    // switch still falls through to the same fallback.
    if (rawOperation < 0 || rawOperation > 28)
        return { QPainter::CompositionMode_SourceOver, false };
    return toPainterMode(CompositingOperation(rawOperation));
}

struct Image::Data {
    QList<ImageRep> reps;
    QSizeF size;
    bool isTemplate = false;
    // Copy-constructing a Data also copies this key, which is why the with* methods set a new one
    // afterwards.
    qint64 key = nextKey++;
};

Image::Image() = default;

Image::Image(std::shared_ptr<const Data> data)
    : d(std::move(data))
{
}

Image::Image(const QImage& bitmap, const QSizeF& pointSize)
{
    if (bitmap.isNull())
        return;
    auto data = std::make_shared<Data>();
    data->reps.append(ImageRep{ bitmap, {}, bitmap.size(), {} });
    // An empty point size takes the bitmap's pixel size; a 32x32 bitmap becomes 32x32 points.
    data->size = pointSize.isEmpty() ? QSizeF(bitmap.size()) : pointSize;
    d = std::move(data);
}

Image Image::fromSvgData(const QByteArray& bytes)
{
    if (!looksLikeSvg(bytes))
        return {};
    const QSvgRenderer& renderer = svgRenderer(bytes);
    if (!renderer.isValid())
        return {};
    QSize natural = renderer.defaultSize();
    // A drawing that declares no size is given 16x16.
    if (natural.isEmpty())
        natural = QSize(16, 16);
    auto data = std::make_shared<Data>();
    data->reps.append(ImageRep{ {}, bytes, natural, {} });
    data->size = QSizeF(natural);
    return Image(std::move(data));
}

Image Image::fromData(const QByteArray& bytes)
{
    if (bytes.isEmpty() || looksLikeSvg(bytes))
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader;
    prepareReader(reader, buffer, bytes);
    const QByteArray format = reader.format().toLower();
    // An empty format means no reader recognised the data. SVG is refused here as well, because
    // fromSvgData handles it.
    if (format.isEmpty() || format.startsWith("svg"))
        return {};
    const QSize declared = reader.size();
    // The size comes from the header before decoding, so an oversized picture is refused before
    // any pixels are allocated.
    if (declared.width() > maxSide || declared.height() > maxSide)
        return {};
    const QImage img = reader.read();
    if (img.isNull())
        return {};
    return Image(img);
}

namespace {
// A reader of bitmap data, or none for data `fromData` refuses.
bool openBitmapReader(QBuffer& buffer, QImageReader& reader, const QByteArray& bytes)
{
    if (bytes.isEmpty() || looksLikeSvg(bytes))
        return false;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    prepareReader(reader, buffer, bytes);
    const QByteArray format = reader.format().toLower();
    if (format.isEmpty() || format.startsWith("svg"))
        return false;
    const QSize declared = reader.size();
    return declared.width() <= maxSide && declared.height() <= maxSide;
}
} // namespace

QSize Image::declaredPixelSize(const QByteArray& bytes)
{
    // A PNG's size is read from its header chunk in place: the first image reader of the
    // process loads the list of Qt's image plug-ins, about a millisecond of the first window's
    // icons, which is better spent by the thread that decodes them.
    if (bytes.startsWith(pngSignature)) {
        // This follows the PNG layout: an 8-byte signature, a 4-byte chunk length, then "IHDR" at
        // 12, with the width at 16 and the height at 20; reading the height therefore needs 24
        // bytes.
        if (bytes.size() < 24 || QByteArrayView(bytes).sliced(12, 4) != "IHDR")
            return {};
        const auto* header = reinterpret_cast<const uchar*>(bytes.constData());
        const quint32 width = qFromBigEndian<quint32>(header + 16);
        const quint32 height = qFromBigEndian<quint32>(header + 20);
        if (width == 0 || height == 0 || width > quint32(maxSide) || height > quint32(maxSide))
            return {};
        return QSize(int(width), int(height));
    }
    QBuffer buffer;
    QImageReader reader;
    return openBitmapReader(buffer, reader, bytes) ? reader.size() : QSize();
}

QImage Image::decodeFitted(const QByteArray& bytes, QSize fitInto)
{
    if (fitInto.isEmpty())
        return {};
    // Most icons are PNGs the quick decoder reads; the rest, and any it doubts, Qt's reader.
    QImage image = decodeCommonPng(bytes, maxSide);
    // When the quick decoder succeeds, the declared size is the decoded size.
    QSize declared = image.size();
    if (image.isNull()) {
        QBuffer buffer;
        QImageReader reader;
        if (!openBitmapReader(buffer, reader, bytes))
            return {};
        declared = reader.size();
        image = reader.read();
        if (image.isNull())
            return {};
    }
    // The declared size is scaled into fitInto, keeping its aspect ratio and never going below
    // 1x1. For example, 256x128 into 48x48 gives 48x24, which is smaller than the image and so
    // goes through shrinkImage.
    const QSize fitted = declared.isValid() ? declared.scaled(fitInto, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)) : QSize();
    if (fitted.isValid() && fitted.width() <= image.width() && fitted.height() <= image.height()
        && image.size() != fitted)
        return shrinkImage(image, fitted);
    // A smaller picture is enlarged, so 16x16 into 48x48 becomes 48x48. Without a valid declared
    // size, the picture is only shrunk, and only when it exceeds fitInto.
    if (fitted.isValid() && image.size() != fitted)
        image = image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    else if (!fitted.isValid() && (image.width() > fitInto.width() || image.height() > fitInto.height()))
        image = image.scaled(fitInto, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

Image Image::fromFile(const QString& path)
{
    constexpr qint64 maxFileSize = 32 << 20;
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maxFileSize)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The read is capped at the same limit, in case the file grew after the size check.
    const QByteArray bytes = readAtMost(file, maxFileSize);
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        return fromSvgData(bytes);
    Image image = fromData(bytes);
    if (image.isNull() || !path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return image;
    // A double-density variant "name@2x.png" beside "name.png".
    QString hiDpi = path;
    hiDpi.insert(path.size() - 4, QLatin1String("@2x"));
    const Image hi = QFileInfo(hiDpi).isFile() ? fromFile(hiDpi) : Image();
    if (hi.isNull())
        return image;
    // The point size stays that of the 1x file, so a 64x64 variant of a 32x32 image serves
    // double-density screens.
    return image.withRepresentation(hi.representations().first());
}

Image Image::fromIcon(const QIcon& icon)
{
    if (icon.isNull())
        return {};
    QList<QSize> sizes = icon.availableSizes();
    // With no sizes listed, the icon is asked for a single 256x256 pixmap.
    if (sizes.isEmpty())
        sizes = { QSize(256, 256) };
    auto data = std::make_shared<Data>();
    for (const QSize& s : sizes) {
        const QImage img = icon.pixmap(s).toImage();
        if (!img.isNull())
            data->reps.append(ImageRep{ img, {}, img.size(), {} });
    }
    if (data->reps.isEmpty())
        return {};
    QSize largest;
    for (const ImageRep& r : std::as_const(data->reps))
        largest = largest.expandedTo(r.pixelSize);
    // The point size is that of the largest pixmap.
    data->size = QSizeF(largest);
    return Image(std::move(data));
}

bool Image::isNull() const
{
    return !d || d->reps.isEmpty();
}

qint64 Image::cacheKey() const
{
    return d ? d->key : 0;
}

QSizeF Image::size() const
{
    return d ? d->size : QSizeF();
}

Image Image::withSize(const QSizeF& points) const
{
    if (!d)
        return {};
    auto copy = std::make_shared<Data>(*d);
    // A fresh key keeps anything cached by cacheKey from mixing this variant with the original.
    copy->key = nextKey++;
    copy->size = points;
    return Image(std::move(copy));
}

bool Image::isTemplate() const
{
    return d && d->isTemplate;
}

Image Image::withTemplate(bool on) const
{
    if (!d)
        return {};
    auto copy = std::make_shared<Data>(*d);
    copy->key = nextKey++;
    copy->isTemplate = on;
    return Image(std::move(copy));
}

const QList<ImageRep>& Image::representations() const
{
    static const QList<ImageRep> none;
    return d ? d->reps : none;
}

Image Image::withRepresentation(const ImageRep& rep) const
{
    // On a null image this starts a new Data. An empty point size is then taken from the
    // representation's pixel size.
    auto copy = d ? std::make_shared<Data>(*d) : std::make_shared<Data>();
    copy->key = nextKey++;
    copy->reps.append(rep);
    if (copy->size.isEmpty())
        copy->size = QSizeF(rep.pixelSize);
    return Image(std::move(copy));
}

QSize Image::largestPixelSize() const
{
    QSize largest(0, 0);
    for (const ImageRep& r : representations())
        largest = largest.expandedTo(r.pixelSize);
    return largest;
}

// The preference order is the smallest bitmap by area that covers `pixels`, then the first vector,
// then the largest bitmap. With bitmaps of 16, 32 and 64 plus a vector, a request for 24 gets 32
// and a request for 128 gets the vector; without a vector, it gets 64. With no representations,
// the result is an empty ImageRep.
ImageRep Image::bestRepresentation(const QSize& pixels) const
{
    const ImageRep* fitting = nullptr; // smallest bitmap at least as large as asked
    const ImageRep* vector = nullptr;
    const ImageRep* largest = nullptr;
    for (const ImageRep& r : representations()) {
        if (r.isVector()) {
            if (!vector)
                vector = &r;
            continue;
        }
        const bool covers = r.pixelSize.width() >= pixels.width() && r.pixelSize.height() >= pixels.height();
        if (covers && (!fitting || r.pixelSize.width() * r.pixelSize.height()
                                       < fitting->pixelSize.width() * fitting->pixelSize.height()))
            fitting = &r;
        if (!largest || r.pixelSize.width() * r.pixelSize.height()
                            > largest->pixelSize.width() * largest->pixelSize.height())
            largest = &r;
    }
    if (fitting)
        return *fitting;
    if (vector)
        return *vector;
    if (largest)
        return *largest;
    return {};
}

void Image::draw(QPainter& painter, const QRectF& target, CompositingOperation op, double opacity) const
{
    if (isNull() || target.isEmpty())
        return;
    // Pixels covered on the device (the device transform already holds its pixel ratio).
    const QSize pixels = painter.deviceTransform().mapRect(target).size().toSize().expandedTo(QSize(1, 1));
    const ImageRep rep = bestRepresentation(pixels);

    // save and restore keep the mode, opacity and hints set here from leaking into the caller's
    // painter.
    painter.save();
    painter.setCompositionMode(toPainterMode(op).mode);
    painter.setOpacity(opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A tinted vector is left to drawRep, which already composites it through its own layer.
    if (rep.isVector() && !rep.tint.isValid()
        && (toPainterMode(op).mode != QPainter::CompositionMode_SourceOver || opacity < 1.0)) {
        // An SVG draws as many shapes; an operation other than source-over, or an opacity,
        // must apply to the picture as one layer, so it is rasterised first.
        QImage layer = transparentBitmap(pixels);
        if (!layer.isNull()) {
            QPainter lp(&layer);
            drawRep(lp, rep, QRectF(QPointF(0, 0), QSizeF(pixels)));
            lp.end();
            painter.drawImage(target, layer);
        }
    } else {
        drawRep(painter, rep, target);
    }
    painter.restore();
}

QImage Image::toQImage(const QSize& pixels) const
{
    // If `pixels` can be allocated, the transparent bitmap is returned even when the image is
    // null.
    QImage out = transparentBitmap(pixels);
    if (out.isNull() || isNull())
        return out;
    QPainter p(&out);
    draw(p, QRectF(QPointF(0, 0), QSizeF(pixels)));
    return out;
}

QImage Image::firstBitmap() const
{
    if (isNull())
        return {};
    const ImageRep& rep = d->reps.first();
    if (!rep.isVector())
        return rep.bitmap;
    // Only the first representation is used. A vector is rendered at the point size, taken as
    // pixels.
    QImage out = transparentBitmap(d->size.toSize());
    if (out.isNull())
        return out;
    QPainter p(&out);
    drawRep(p, rep, QRectF(QPointF(0, 0), d->size));
    return out;
}

Image Image::redrawn(const QSize& pixels, const QRectF& destination, CompositingOperation op) const
{
    QImage out = transparentBitmap(pixels);
    // If the bitmap cannot be made, the image comes back unchanged rather than null.
    if (out.isNull())
        return *this;
    QPainter p(&out);
    draw(p, destination, op, 1.0);
    p.end();
    // The point size equals the pixel size of the redrawn bitmap.
    return Image(out, QSizeF(pixels));
}

QByteArray Image::pngData() const
{
    // Only the first representation is encoded.
    const QImage img = firstBitmap();
    if (img.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!img.save(&buffer, "PNG"))
        return {};
    return bytes;
}

Image Image::tinted(const Color& color) const
{
    // Only template images are tinted; all others are returned as they are.
    if (!isTemplate())
        return *this;
    // The new Data starts with isTemplate false, so the tinted result is no longer a template.
    auto data = std::make_shared<Data>();
    data->size = d->size;
    const QColor fill = color.toQColor();
    for (const ImageRep& rep : std::as_const(d->reps)) {
        if (rep.isVector()) {
            ImageRep painted = rep;
            // The tint of a vector is applied at draw time, in drawRep, at whatever size it is
            // shown.
            painted.tint = fill;
            data->reps.append(painted);
            continue;
        }
        const QSize pixels = rep.pixelSize;
        QImage img = transparentBitmap(pixels);
        // A bitmap whose size cannot be allocated is dropped. If every representation is dropped,
        // the result is null.
        if (img.isNull())
            continue;
        QPainter p(&img);
        drawRep(p, rep, QRectF(QPointF(0, 0), QSizeF(pixels)));
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        p.fillRect(img.rect(), fill);
        p.end();
        data->reps.append(ImageRep{ img, {}, pixels, {} });
    }
    return Image(std::move(data));
}

QIcon Image::toIcon() const
{
    // A vector is drawn when and at the size it is shown.
    const bool vector = std::any_of(representations().begin(), representations().end(),
                                    [](const ImageRep& rep) { return rep.isVector(); });
    if (vector)
        return QIcon(makeImageIconEngine(*this));
    QIcon icon;
    for (const ImageRep& rep : representations())
        icon.addPixmap(QPixmap::fromImage(rep.bitmap));
    return icon;
}

} // namespace platform
