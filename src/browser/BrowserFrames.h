#pragma once
// The arithmetic of browser window frames, free of widgets: title-bar hiding, preset sizes,
// rotation, the 16:9 shape, the recorded width-to-height ratio, the fit to an image, window
// zoom, page zoom steps, the text form of a web app's stored frame and the cascade of a
// further browser. Frames are in the y-up screen space (origin at the bottom left).
#include "browser/api/PredefinedSizes.h"
#include "platform/window/Geometry.h"

#include <QString>
#include <optional>

class QVariant;

namespace browser {

inline constexpr double TitleBarHeight = 22;
// Video windows and the 16:9 command use this width-to-height ratio.
inline constexpr double VideoRatio = 1.78;
// Window zoom steps, and the width below which it never goes.
inline constexpr double WindowZoomStep = 50;
inline constexpr double VideoWindowZoomStep = 100;
inline constexpr double SmallestWindowWidth = 300;
// The smallest frame a stored frame or an image fit may give a browser window.
inline constexpr platform::Size SmallestBrowserFrame{ 300, 200 };
// Page magnification: its step, its bounds, and the video window's actual size.
inline constexpr double PageZoomStep = 0.1;
inline constexpr double SmallestPageZoom = 0.25;
inline constexpr double LargestPageZoom = 5.0;
inline constexpr platform::Size VideoActualSize{ 576, 324 };

// Halves away from zero, as the frame arithmetic rounds.
double roundHalfAway(double value);

// The frame once the title bar is hidden (22 lower: 11 off the top, the bottom 11 higher) or
// shown again (the reverse).
platform::Rect frameForTitleBar(const platform::Rect& frame, bool hidden);

// A preset size from the same lower-left corner; the title bar's 22 are added unless hidden.
platform::Rect predefinedSizeFrame(const platform::Rect& frame, PredefinedSizes size, bool titleBarHidden);
// Width and height exchanged, from the same lower-left corner.
platform::Rect rotatedFrame(const platform::Rect& frame);
// The 16:9 shape: same width, height width / 1.78 (plus the title bar when visible), around
// the same vertical centre.
platform::Rect videoShapedFrame(const platform::Rect& frame, bool titleVisible);
// Width over content height, to two decimals.
double recordedRatio(double width, double height, double titleBarHeight);

// The image's width and height from the fit script's answer "W|H"; none unless it has exactly
// two parts (a part that is no number reads as 0).
std::optional<platform::Size> imageSizeFromAnswer(const QVariant& answer);
// The window fitted to an image around its centre, kept within the smallest frame and the
// screen's available area (a larger image is fitted at its own proportions).
platform::Rect imageFitFrame(const platform::Rect& frame, platform::Size image, bool titleVisible,
                             const platform::Rect& available);

// Window zoom: the width changed by `delta` (never below 300), the height from the ratio (plus
// the title bar when visible), around the same centre; it never grows past the available area.
platform::Rect magnifiedFrame(const platform::Rect& frame, double delta, double ratio, bool titleVisible,
                              const platform::Rect& available);

// The frame at least the smallest browser frame and within the available area (no limit when
// the area is empty).
platform::Rect frameKeptOnScreen(const platform::Rect& frame, const platform::Rect& available);

// Page magnification one step in (+1) or out (-1), within 0.25 and 5.0, to two decimals.
double steppedPageZoom(double current, int direction);
bool canZoomPageIn(double current);
bool canZoomPageOut(double current);

// The text form of a stored frame, "{{x, y}, {width, height}}". Reading takes the first four
// numbers in the text and reads missing ones as 0, so any text gives a rectangle.
QString stringFromRect(const platform::Rect& frame);
platform::Rect rectFromString(const QString& text);

// Where a further browser of `size` opens: 22 right of and 22 below the top-left corner of
// `front`, the browser in front of it, so that neither hides the other's title; a little smaller
// where it would leave the available area, back at its top-left corner beyond that.
platform::Rect cascadedFrame(const platform::Rect& front, const platform::Size& size, const platform::Rect& available);

} // namespace browser
