/*
 * Geometry for browser windows: each function takes a frame and answers a new one, resized, fitted
 * to an image or the video ratio, magnified or kept on screen. It also steps the page zoom and
 * turns a rectangle into text and back. Resizing keeps the frame's centre where it was; moving
 * then shifts the origin into the available area. An empty available area sets no limit.
 */
#include "browser/BrowserFrames.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace browser {

using platform::Point;
using platform::Rect;
using platform::Size;

// For example 0.5 gives 1 and -0.5 gives -1.
double roundHalfAway(double value)
{
    return std::round(value); // std::round takes halves away from zero
}

// A positive inset shrinks the frame on both sides, a negative one grows it. Inset by -10 on x 0
// and width 100, it becomes x -10 and width 120.
static Rect insetBy(const Rect& frame, double dx, double dy)
{
    return Rect(frame.x() + dx, frame.y() + dy, frame.width() - 2 * dx, frame.height() - 2 * dy);
}

// A frame of the new size around the centre of `frame`.
static Rect resizedAroundCentre(const Rect& frame, Size size)
{
    // For example, a frame at x 0 and 100 wide, resized to width 60, is inset by 20 and lies at x
    // 20.
    return insetBy(frame, (frame.width() - size.width) / 2, (frame.height() - size.height) / 2);
}

// Moved (not resized) so that it lies inside `available` as far as its size allows.
static Rect movedInside(Rect frame, const Rect& available)
{
    // When the frame is larger than the area, the outer max wins and the frame lines up with the
    // area's left or top edge. Area 0 to 1000, frame 1200 wide at x 50: min(50, -200) is -200, and
    // max(0, -200) gives 0.
    if (available.isEmpty())
        return frame;
    frame.origin.x = std::max(available.minX(), std::min(frame.x(), available.maxX() - frame.width()));
    frame.origin.y = std::max(available.minY(), std::min(frame.y(), available.maxY() - frame.height()));
    return frame;
}

// Hiding takes TitleBarHeight off the height and showing adds it. Half goes at each end, so the
// centre stays put.
Rect frameForTitleBar(const Rect& frame, bool hidden)
{
    const double half = TitleBarHeight / 2;
    return insetBy(frame, 0, hidden ? half : -half);
}

// Keeps the origin, not the centre. The title bar is added on top of the preset height.
Rect predefinedSizeFrame(const Rect& frame, PredefinedSizes size, bool titleBarHidden)
{
    const PresetSize preset = predefinedSizeValue(size);
    return Rect(frame.origin, Size{ preset.width, preset.height + (titleBarHidden ? 0 : TitleBarHeight) });
}

// Swaps width and height around the origin, so the centre moves.
Rect rotatedFrame(const Rect& frame)
{
    return Rect(frame.origin, Size{ frame.height(), frame.width() });
}

// Width and x stay; the height becomes width / VideoRatio plus the title bar, about the same
// vertical centre.
Rect videoShapedFrame(const Rect& frame, bool titleVisible)
{
    const double height = frame.width() / VideoRatio + (titleVisible ? TitleBarHeight : 0);
    return insetBy(frame, 0, (frame.height() - height) / 2);
}

// The content's width-to-height ratio, rounded to two decimals. For 1280 x 748 with a 28 title
// bar: 1280 / 720 = 1.777…, giving 1.78. It answers 1.0 when there is no content height.
double recordedRatio(double width, double height, double titleBarHeight)
{
    const double content = height - titleBarHeight;
    if (content <= 0)
        return 1.0;
    return roundHalfAway(width / content * 100) / 100;
}

// Expects the text "width|height", for example "640|480". A part that is not a number reads as 0.
// Any other type, or "1|2|3", gives no size.
std::optional<Size> imageSizeFromAnswer(const QVariant& answer)
{
    if (answer.typeId() != QMetaType::QString)
        return std::nullopt;
    const QStringList parts = answer.toString().split(QLatin1Char('|'));
    if (parts.size() != 2)
        return std::nullopt;
    return Size{ parts.at(0).toDouble(), parts.at(1).toDouble() };
}

Rect imageFitFrame(const Rect& frame, Size image, bool titleVisible, const Rect& available)
{
    const double title = titleVisible ? TitleBarHeight : 0;
    Size size{ image.width, image.height };
    if (!available.isEmpty() && size.width > 0 && size.height > 0) {
        // Larger than the screen: as large as it fits, at the image's own proportions.
        const double room = available.height() - title;
        // The tighter bound decides. Area 1000 x 800 with no title bar, image 2000 x 1000: 0.5 ≤
        // 0.8, so the size becomes 1000 x 500.
        if (size.width > available.width() && available.width() / size.width <= room / size.height)
            size = Size{ available.width(), std::floor(size.height * available.width() / size.width) };
        else if (size.height > room)
            size = Size{ std::floor(size.width * room / size.height), room };
    }
    // The title bar and the smallest frame apply after scaling, so the result can exceed the
    // screen. movedInside only shifts it.
    size.height += title;
    size.width = std::max(size.width, SmallestBrowserFrame.width);
    size.height = std::max(size.height, SmallestBrowserFrame.height);
    return movedInside(resizedAroundCentre(frame, size), available);
}

Rect magnifiedFrame(const Rect& frame, double delta, double ratio, bool titleVisible, const Rect& available)
{
    const double title = titleVisible ? TitleBarHeight : 0;
    if (ratio <= 0)
        ratio = 1.0;
    // A ratio of 0 or less counts as 1. The width grows or shrinks by delta, but never below
    // SmallestWindowWidth.
    double width = std::max(roundHalfAway(frame.width() + delta), SmallestWindowWidth);
    double height = roundHalfAway(width / ratio) + title;
    // Growing stops at the screen: the largest frame of this ratio that fits, or the frame as
    // it was when that is larger still.
    if (!available.isEmpty() && delta > 0 && (width > available.width() || height > available.height())) {
        // Area 1440 x 900, no title bar, ratio 1.6: min(1440, floor(900 × 1.6)) = 1440, height
        // 900.
        width = std::min(available.width(), std::floor((available.height() - title) * ratio));
        height = roundHalfAway(width / ratio) + title;
        if (width < frame.width())
            return frame;
    }
    const Rect resized = resizedAroundCentre(frame, Size{ width, height });
    // Only a growing frame is moved inside; a shrinking one stays centred where it was.
    return delta > 0 ? movedInside(resized, available) : resized;
}

Rect frameKeptOnScreen(const Rect& frame, const Rect& available)
{
    // Grows to at least the smallest frame, then is capped at the area's size, keeping the origin.
    // A frame smaller than SmallestBrowserFrame can only come back smaller if the area itself is.
    Size size{ std::max(frame.width(), SmallestBrowserFrame.width), std::max(frame.height(), SmallestBrowserFrame.height) };
    if (!available.isEmpty()) {
        size.width = std::min(size.width, available.width());
        size.height = std::min(size.height, available.height());
    }
    return movedInside(Rect(frame.origin, size), available);
}

double steppedPageZoom(double current, int direction)
{
    // Rounding to hundredths keeps repeated steps from drifting; the result is then clamped to the
    // zoom limits.
    const double next = roundHalfAway((current + direction * PageZoomStep) * 100) / 100;
    return std::clamp(next, SmallestPageZoom, LargestPageZoom);
}

bool canZoomPageIn(double current)
{
    // Half a hundredth of tolerance matches steppedPageZoom's rounding, so a zoom at the limit
    // after rounding counts as reached.
    return current < LargestPageZoom - 0.005;
}

bool canZoomPageOut(double current)
{
    return current > SmallestPageZoom + 0.005;
}

QString stringFromRect(const Rect& frame)
{
    // Gives "{{10, 20}, {300, 400}}". QString::number keeps six significant digits, so 1234567 is
    // written as 1.23457e+06, which rectFromString reads back.
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(QString::number(frame.x()), QString::number(frame.y()), QString::number(frame.width()),
             QString::number(frame.height()));
}

Rect rectFromString(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("[-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?"));
    double values[4] = {};
    int found = 0;
    // Takes the first four numbers anywhere in the text and ignores the braces. Numbers that are
    // missing stay 0, so text with no numbers gives a zero rectangle.
    for (auto match = number.globalMatch(text); match.hasNext() && found < 4;)
        values[found++] = match.next().captured().toDouble();
    return Rect(values[0], values[1], values[2], values[3]);
}

Rect cascadedFrame(const Rect& front, const platform::Size& size, const Rect& available)
{
    // Passes the browser's own title bar height to the shared cascading rule.
    return platform::cascadedFrame(front, size, available, TitleBarHeight);
}

} // namespace browser
