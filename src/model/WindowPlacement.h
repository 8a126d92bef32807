#pragma once
// Placement of a collection window on its screen, as plain arithmetic in the y-up screen space:
// the snap point that centres it, the frames it takes when docked along the top or bottom edge
// of the screen's visible frame, and the state that lets a docked window go back where it was.
//
// The document applies these to its window; nothing here touches a window, so every rule can
// be checked on paper values (fractional visible frames included).
#include "platform/window/Geometry.h"

#include <optional>

// Where a collection window is docked.
enum class DocumentDocked : int { top = 0, bottom = 1, none = 2 };

namespace placement {

// Halves away from zero, as the placement rules round (std::round does exactly this).
double roundedPlacementCoordinate(double value);

// The origin that centres a frame of `size` on the visible frame: its middle minus half the
// size, each coordinate rounded. (0, 0) without a visible frame (no window or no screen).
platform::Point snapPoint(const platform::Size& size, const std::optional<platform::Rect>& visibleFrame);

// Docked at the top: the whole width of the visible frame, the window's height, flush with the
// visible frame's top; every value rounded.
platform::Rect frameDockedOnTop(const platform::Rect& visibleFrame, const platform::Rect& frame);
// Docked at the bottom: the whole width, the window's height, 4 points below the visible
// frame's bottom; nothing rounded.
platform::Rect frameDockedOnBottom(const platform::Rect& visibleFrame, const platform::Rect& frame);

} // namespace placement

// The placement state of one collection window and its moves. `fullscreenFlag` mirrors the
// window's full-screen flag, which docking sets so that a docked window refuses every other
// placement until it is restored.
struct WindowPlacement {
    DocumentDocked docked = DocumentDocked::none;
    std::optional<platform::Rect> windowFrame; // the frame before docking
    bool fullscreenFlag = false;

    // What centring does.
    struct Centering {
        bool refused = false;                       // nothing happens
        std::optional<platform::Rect> frameFirst;   // a docked window's saved frame, taken first
        bool usePlatformCenter = false;             // already at the snap point: the platform centres
        platform::Point origin;                     // else: the snap point to move (animated) to
    };
    // `frame` is the window's frame, `visibleFrame` its screen's; a window that is full screen
    // (or docked) or a version browser being open refuses. Leaves `docked` none.
    Centering center(const platform::Rect& frame, const std::optional<platform::Rect>& visibleFrame,
                     bool windowIsFullscreen, bool browsingVersions);

    // Whether docking may start: a window on a screen that is not full screen (nor docked).
    static bool canDock(bool hasScreen, bool windowIsFullscreen) { return hasScreen && !windowIsFullscreen; }
    // Making the window dockable: the frame is saved and the flag set.
    void makeDockable(const platform::Rect& frame);
    // Docks at `edge` (top or bottom): `frame` is the window's frame after it was made dockable
    // (the dock layout may have changed its height). Answers the frame to take.
    platform::Rect dock(DocumentDocked edge, const platform::Rect& visibleFrame, const platform::Rect& frame);
    // Undocks: answers the saved frame to take (none: nothing happens) and clears the state.
    std::optional<platform::Rect> restore();
};

namespace placement {

// One cascade step for a window shown again: its top-left corner moves 22 points right and down;
// when the frame would then leave the visible frame, it starts again at the visible frame's
// top-left corner, so repeated steps never push a window off the screen.
platform::Point cascadedTopLeft(const platform::Rect& frame, const std::optional<platform::Rect>& visibleFrame);

} // namespace placement
