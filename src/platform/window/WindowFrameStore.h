#pragma once
// Where window frames saved under an autosave name are kept between runs: the user defaults.
#include "platform/window/Geometry.h"

#include <QString>
#include <optional>

namespace platform::WindowFrameStore {

std::optional<Rect> load(const QString& name);
void save(const QString& name, const Rect& frame);

// The text form of a saved frame: "x y width height" in the y-up screen space.
QString encode(const Rect& frame);
std::optional<Rect> decode(const QString& text);

} // namespace platform::WindowFrameStore
