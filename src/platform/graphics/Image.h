#pragma once
// An image as the program thinks of one: a size in points, a template flag and one or more
// representations (bitmaps of given pixel sizes, or a vector picture from SVG data). Drawing
// picks the representation that best fits the pixels it is drawn on, so a 16-point menu icon
// and a 256-pixel grid icon come from the same image.
//
// A template image is a shape whose colours do not matter, only its coverage: tinting paints
// it in one colour. Images are values with shared, immutable data: copies are cheap, and
// `cacheKey()` tells whether two images are the very same one.
//
// Coordinates are Qt's (y grows downwards) wherever a QPainter is involved.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <memory>

class QIcon;

namespace platform {

struct Color;

// The compositing operations the program draws with, under their conventional raw values
// (0 clear ... 28 luminosity). `toPainterMode` maps each one to a QPainter mode.
enum class CompositingOperation {
    Clear = 0,
    Copy = 1,
    SourceOver = 2,
    SourceIn = 3,
    SourceOut = 4,
    SourceAtop = 5,
    DestinationOver = 6,
    DestinationIn = 7,
    DestinationOut = 8,
    DestinationAtop = 9,
    XOR = 10,
    PlusDarker = 11,
    Highlight = 12,
    PlusLighter = 13,
    Multiply = 14,
    Screen = 15,
    Overlay = 16,
    Darken = 17,
    Lighten = 18,
    ColorDodge = 19,
    ColorBurn = 20,
    SoftLight = 21,
    HardLight = 22,
    Difference = 23,
    Exclusion = 24,
    Hue = 25,
    Saturation = 26,
    Color = 27,
    Luminosity = 28,
};

struct PainterMode {
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    bool exact = true; // false: QPainter has no such mode and this is the nearest stand-in
};
// The QPainter mode for an operation. Exact for 0-10 and 13-24; "highlight" is plain
// source-over (as it has long been); "plus darker" and the four component modes (hue,
// saturation, color, luminosity) have no QPainter counterpart and draw as source-over,
// marked not exact. A raw value outside 0..28 answers source-over, not exact.
PainterMode toPainterMode(CompositingOperation op);
PainterMode toPainterMode(int rawOperation);

// One representation of an image.
struct ImageRep {
    QImage bitmap;     // set for a bitmap representation
    QByteArray svg;    // set for a vector representation (drawn at any size)
    QSize pixelSize;   // pixels of the bitmap; for a vector, its natural size
    QColor tint;       // a vector tinted in this colour when drawn (invalid: as drawn)
    bool isVector() const { return !svg.isEmpty(); }
};

class Image {
public:
    Image(); // the null image (no representation)
    // One bitmap representation; the point size defaults to the bitmap's pixel size.
    explicit Image(const QImage& bitmap, const QSizeF& pointSize = QSizeF());

    // Decodes bitmap data: PNG or any other bitmap format Qt reads; its point size is its pixel
    // size. Null when the data is no such image. Data from outside (stored icons, downloads)
    // comes here, so SVG is refused: an SVG can pull other local files into the picture.
    static Image fromData(const QByteArray& data);
    // The same data decoded straight to a bitmap fitted into `fitInto` pixels with its
    // proportions kept (premultiplied ARGB, ready to draw), so the full-size picture never
    // outlives the call.
    // Null as for `fromData`. Safe on any thread.
    static QImage decodeFitted(const QByteArray& data, QSize fitInto);
    // The pixel size the data declares, without decoding it (invalid for data `fromData` refuses).
    static QSize declaredPixelSize(const QByteArray& data);
    // Reads SVG data of a trusted source (our resources, icon themes) as a vector of its
    // natural size. Null when it is not a valid SVG.
    static Image fromSvgData(const QByteArray& data);
    // A file: SVG when its name ends in ".svg", else as `fromData`. For "x.png", "x@2x.png"
    // beside it joins as a second representation of twice the pixels and the same point size.
    // Files above 32 MiB are not read.
    static Image fromFile(const QString& path);
    // The image of a QIcon: one representation per size it offers (256 px when it offers
    // none but can draw any size, as SVG theme icons do); null for a null icon.
    static Image fromIcon(const QIcon& icon);

    bool isNull() const;
    // Identity: equal for copies of one image, different for images made separately.
    qint64 cacheKey() const;

    QSizeF size() const; // points
    Image withSize(const QSizeF& points) const;
    bool isTemplate() const;
    Image withTemplate(bool on) const;

    const QList<ImageRep>& representations() const;
    Image withRepresentation(const ImageRep& rep) const; // adds one
    // The largest pixel width and, separately, height among the representations (0 x 0 when
    // there are none).
    QSize largestPixelSize() const;
    // The representation that best serves `pixels`: the smallest bitmap at least that large,
    // else a vector, else the largest bitmap. Null rep (empty pixelSize) for the null image.
    ImageRep bestRepresentation(const QSize& pixels) const;

    // Draws the whole image into `target` (painter coordinates) with an operation and opacity.
    // The representation is chosen for the target's size in device pixels.
    void draw(QPainter& painter, const QRectF& target, CompositingOperation op = CompositingOperation::SourceOver,
              double opacity = 1.0) const;

    // A bitmap of exactly `pixels` with the image drawn stretched over all of it.
    QImage toQImage(const QSize& pixels) const;
    // A bitmap of its first representation at that representation's pixel size (a vector at
    // the image's point size).
    QImage firstBitmap() const;

    // A new image of `pixels` (its point size the same numbers) on a transparent bitmap, with
    // this image drawn into `destination` (pixel coordinates) by `op` at opacity 1. Answers
    // this image unchanged when such a bitmap cannot be made (empty or huge size).
    Image redrawn(const QSize& pixels, const QRectF& destination,
                  CompositingOperation op = CompositingOperation::Copy) const;

    // PNG data of the first representation (see `firstBitmap`); empty for the null image.
    QByteArray pngData() const;

    // A template image painted in `color` (every drawn pixel takes the colour and keeps its
    // coverage, as source-atop fill does), no longer a template, with the same point size and
    // one representation per original one at that one's pixels (a vector stays a vector that
    // is painted in the colour at whatever size it is drawn). A non-template image comes back
    // unchanged (the same image).
    Image tinted(const Color& color) const;

    // For widgets and menus: a QIcon with every bitmap representation; an image with a vector
    // is drawn at the size each use asks for (offering 1x and 2x of the point size).
    QIcon toIcon() const;

private:
    struct Data;
    explicit Image(std::shared_ptr<const Data> d);
    std::shared_ptr<const Data> d;
};

} // namespace platform
