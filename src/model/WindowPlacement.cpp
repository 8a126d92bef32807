/*
 * Placement arithmetic and the docking state: makeDockable saves the frame and sets the flag, dock
 * records the edge and computes the docked frame, and restore returns the saved frame while
 * clearing the edge, flag and frame. center refuses in full screen or while versions are browsed;
 * otherwise it computes the snap point, first taking a docked window's saved frame.
 */
#include "model/WindowPlacement.h"

#include <cmath>
#include <algorithm>

using platform::Point;
using platform::Rect;
using platform::Size;

namespace placement {

double roundedPlacementCoordinate(double value)
{
    return std::round(value);
}

Point snapPoint(const Size& size, const std::optional<Rect>& visibleFrame)
{
    if (!visibleFrame)
        return Point{};
    // A visible frame (0, 25, 1440, 875) and size 800×600 give middle (720, 462.5) minus (400,
    // 300), which is (320, 162.5), rounded to (320, 163).
    return Point{ roundedPlacementCoordinate(visibleFrame->midX() - size.width / 2),
                  roundedPlacementCoordinate(visibleFrame->midY() - size.height / 2) };
}

Rect frameDockedOnTop(const Rect& visibleFrame, const Rect& frame)
{
    return Rect(roundedPlacementCoordinate(visibleFrame.x()),
                roundedPlacementCoordinate(visibleFrame.y() + (visibleFrame.height() - frame.height())),
                roundedPlacementCoordinate(visibleFrame.width()), roundedPlacementCoordinate(frame.height()));
}

Rect frameDockedOnBottom(const Rect& visibleFrame, const Rect& frame)
{
    return Rect(visibleFrame.x(), visibleFrame.y() - 4, visibleFrame.width(), frame.height());
}

} // namespace placement

WindowPlacement::Centering WindowPlacement::center(const Rect& frame, const std::optional<Rect>& visibleFrame,
                                                   bool windowIsFullscreen, bool browsingVersions)
{
    Centering result;
    if (windowIsFullscreen || browsingVersions) {
        result.refused = true;
        return result;
    }
    Rect current = frame;
    // A docked window is centred from its pre-dock frame, which the caller applies first; the snap
    // point uses that frame's size.
    if (windowFrame && docked != DocumentDocked::none) {
        result.frameFirst = windowFrame;
        current = *windowFrame;
    }
    docked = DocumentDocked::none;
    const Point snap = placement::snapPoint(current.size, visibleFrame);
    // A window already at the snap point gets no animated move.
    result.usePlatformCenter = current.origin == snap;
    result.origin = snap;
    return result;
}

void WindowPlacement::makeDockable(const Rect& frame)
{
    windowFrame = frame;
    fullscreenFlag = true;
}

Rect WindowPlacement::dock(DocumentDocked edge, const Rect& visibleFrame, const Rect& frame)
{
    docked = edge;
    return edge == DocumentDocked::bottom ? placement::frameDockedOnBottom(visibleFrame, frame)
                                          : placement::frameDockedOnTop(visibleFrame, frame);
}

// Without a saved frame nothing is cleared, so a window that was never docked keeps its state.
std::optional<Rect> WindowPlacement::restore()
{
    if (!windowFrame)
        return std::nullopt;
    const std::optional<Rect> saved = windowFrame;
    docked = DocumentDocked::none;
    fullscreenFlag = false;
    windowFrame.reset();
    return saved;
}

namespace placement {

platform::Point cascadedTopLeft(const platform::Rect& frame, const std::optional<platform::Rect>& visibleFrame)
{
    // A missing visible frame is passed on as an empty rect.
    return platform::cascadedTopLeft(frame, frame.size, visibleFrame.value_or(platform::Rect()), platform::CascadeStep);
}

} // namespace placement
