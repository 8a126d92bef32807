#pragma once
// The rows of a PNG picture as its compressed data gives them, each a filter byte and the
// filtered bytes, turned back into pixels in place.
//
// Most icons filter nearly every row by the Paeth predictor, whose every byte depends on the one
// a pixel to its left: a chain that a row-by-row decoder (libpng's) walks a byte at a time. Here
// runs of four Paeth rows are undone together, each row a pixel behind the one above it, so that
// one step of the chain makes a pixel of each of the four rows.
#include <cstddef>
#include <cstdint>

namespace platform {

// Undoes the filters of `height` rows of `width` pixels of `bytesPerPixel` bytes (1 to 8), laid
// out one after another, each behind its filter byte. False when a row names no filter (0 to 4).
bool unfilterPngRows(std::uint8_t* rows, std::size_t width, std::size_t height, std::size_t bytesPerPixel);

} // namespace platform
