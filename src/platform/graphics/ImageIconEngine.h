#pragma once
// The icon engine behind `Image::toIcon` for images with a vector representation: it draws the
// image at the size a widget or menu asks for, when it asks, instead of rasterising every size
// up front (a window's menus hold dozens of such icons, most never shown).
#include <QIconEngine>

namespace platform {

class Image;

// A new engine for `image` (the caller's QIcon owns it).
QIconEngine* makeImageIconEngine(const Image& image);

} // namespace platform
