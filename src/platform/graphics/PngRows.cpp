#include "platform/graphics/PngRows.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

enum Filter : std::uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

// Whichever of left, above and above-left is nearest to left + above - above-left; ties go in
// that order.
inline std::uint8_t paethPredictor(int left, int above, int aboveLeft)
{
    const int towardsLeft = std::abs(above - aboveLeft);
    const int towardsAbove = std::abs(left - aboveLeft);
    const int towardsAboveLeft = std::abs(left + above - 2 * aboveLeft);
    if (towardsLeft <= towardsAbove && towardsLeft <= towardsAboveLeft)
        return std::uint8_t(left);
    return std::uint8_t(towardsAbove <= towardsAboveLeft ? above : aboveLeft);
}

void undoPaeth(std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, std::size_t bytesPerPixel)
{
    for (std::size_t i = 0; i < bytesPerPixel; ++i)
        row[i] = std::uint8_t(row[i] + above[i]);
    for (std::size_t i = bytesPerPixel; i < bytes; ++i)
        row[i] = std::uint8_t(row[i] + paethPredictor(row[i - bytesPerPixel], above[i], above[i - bytesPerPixel]));
}

void undoRow(Filter filter, std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, std::size_t bytesPerPixel)
{
    switch (filter) {
    case None:
        return;
    case Sub:
        for (std::size_t i = bytesPerPixel; i < bytes; ++i)
            row[i] = std::uint8_t(row[i] + row[i - bytesPerPixel]);
        return;
    case Up:
        for (std::size_t i = 0; i < bytes; ++i)
            row[i] = std::uint8_t(row[i] + above[i]);
        return;
    case Average:
        for (std::size_t i = 0; i < bytesPerPixel; ++i)
            row[i] = std::uint8_t(row[i] + above[i] / 2);
        for (std::size_t i = bytesPerPixel; i < bytes; ++i)
            row[i] = std::uint8_t(row[i] + (row[i - bytesPerPixel] + above[i]) / 2);
        return;
    case Paeth:
        undoPaeth(row, above, bytes, bytesPerPixel);
        return;
    }
}

#if defined(__SSE2__)

inline __m128i load4(const std::uint8_t* from)
{
    std::uint32_t value;
    std::memcpy(&value, from, 4);
    return _mm_cvtsi32_si128(int(value));
}

inline void store4(std::uint8_t* to, __m128i value)
{
    const auto low = std::uint32_t(_mm_cvtsi128_si32(value));
    std::memcpy(to, &low, 4);
}

// Two pixels of four bytes, widened to eight 16-bit lanes.
inline __m128i twoPixels(const std::uint8_t* first, const std::uint8_t* second)
{
    return _mm_unpacklo_epi8(_mm_unpacklo_epi32(load4(first), load4(second)), _mm_setzero_si128());
}

inline __m128i absolute(__m128i value)
{
    return _mm_max_epi16(value, _mm_sub_epi16(_mm_setzero_si128(), value));
}

// The Paeth predictor in each 16-bit lane.
inline __m128i paethPredictors(__m128i left, __m128i above, __m128i aboveLeft)
{
    const __m128i towardsLeft = absolute(_mm_sub_epi16(above, aboveLeft));
    const __m128i towardsAbove = absolute(_mm_sub_epi16(left, aboveLeft));
    const __m128i towardsAboveLeft = absolute(_mm_sub_epi16(_mm_add_epi16(left, above), _mm_add_epi16(aboveLeft, aboveLeft)));
    const __m128i nearest = _mm_min_epi16(towardsLeft, _mm_min_epi16(towardsAbove, towardsAboveLeft));
    const __m128i takeAbove = _mm_cmpeq_epi16(nearest, towardsAbove);
    const __m128i takeLeft = _mm_cmpeq_epi16(nearest, towardsLeft);
    const __m128i aboveOrAboveLeft = _mm_or_si128(_mm_and_si128(takeAbove, above), _mm_andnot_si128(takeAbove, aboveLeft));
    return _mm_or_si128(_mm_and_si128(takeLeft, left), _mm_andnot_si128(takeLeft, aboveOrAboveLeft));
}

// Four Paeth rows of four-byte pixels below `above`, in a wave: at step t row k makes its pixel
// t - k, whose left neighbour it made at step t - 1 and whose upper neighbours row k - 1 made at
// steps t - 1 and t - 2. The four chains are independent, so a step costs about what one pixel
// of a single row does. `width` is at least 8.
void undoFourPaethRows(std::uint8_t* const rows[4], const std::uint8_t* above, std::size_t width)
{
    const std::uint8_t* const upper[4] = { above, rows[0], rows[1], rows[2] };
    const auto onePixel = [&](int k, std::size_t x) {
        std::uint8_t* pixel = rows[k] + 4 * x;
        const std::uint8_t* up = upper[k] + 4 * x;
        for (int channel = 0; channel < 4; ++channel)
            pixel[channel] = std::uint8_t(pixel[channel]
                + (x == 0 ? up[channel] : paethPredictor(pixel[channel - 4], up[channel], up[channel - 4])));
    };
    // The wave's front edge, until every row has its first pixel.
    for (std::size_t t = 0; t < 4; ++t)
        for (std::size_t k = 0; k <= t; ++k)
            onePixel(int(k), t - k);
    // Rows 0 and 1 in one register, rows 2 and 3 in the other: each row's pixel to the left of
    // the one it makes next, and the pixels above-left of those.
    __m128i left01 = twoPixels(rows[0] + 4 * 3, rows[1] + 4 * 2);
    __m128i left23 = twoPixels(rows[2] + 4 * 1, rows[3] + 4 * 0);
    __m128i aboveLeft01 = twoPixels(above + 4 * 3, rows[0] + 4 * 2);
    __m128i aboveLeft23 = twoPixels(rows[1] + 4 * 1, rows[2] + 4 * 0);
    const __m128i lowBytes = _mm_set1_epi16(0xFF);
    for (std::size_t t = 4; t < width; ++t) {
        // Above row 0 is the finished row; above each other row is what the row over it made
        // in the step before.
        const __m128i above01 = _mm_unpacklo_epi64(_mm_unpacklo_epi8(load4(above + 4 * t), _mm_setzero_si128()), left01);
        const __m128i above23 = _mm_castpd_si128(_mm_shuffle_pd(_mm_castsi128_pd(left01), _mm_castsi128_pd(left23), 1));
        const __m128i filtered01 = twoPixels(rows[0] + 4 * t, rows[1] + 4 * (t - 1));
        const __m128i filtered23 = twoPixels(rows[2] + 4 * (t - 2), rows[3] + 4 * (t - 3));
        left01 = _mm_and_si128(_mm_add_epi16(filtered01, paethPredictors(left01, above01, aboveLeft01)), lowBytes);
        left23 = _mm_and_si128(_mm_add_epi16(filtered23, paethPredictors(left23, above23, aboveLeft23)), lowBytes);
        aboveLeft01 = above01;
        aboveLeft23 = above23;
        const __m128i made = _mm_packus_epi16(left01, left23);
        store4(rows[0] + 4 * t, made);
        store4(rows[1] + 4 * (t - 1), _mm_srli_si128(made, 4));
        store4(rows[2] + 4 * (t - 2), _mm_srli_si128(made, 8));
        store4(rows[3] + 4 * (t - 3), _mm_srli_si128(made, 12));
    }
    // The back edge, until every row has its last pixel.
    for (std::size_t t = width; t < width + 3; ++t)
        for (std::size_t k = t - width + 1; k < 4; ++k)
            onePixel(int(k), t - k);
}

#endif

} // namespace

bool unfilterPngRows(std::uint8_t* rows, std::size_t width, std::size_t height, std::size_t bytesPerPixel)
{
    const std::size_t bytes = width * bytesPerPixel;
    const std::size_t stride = bytes + 1;
    const std::vector<std::uint8_t> zeros(bytes, 0); // above the first row
    const std::uint8_t* above = zeros.data();
    const auto filterOf = [&](std::size_t y) { return rows[y * stride]; };
    for (std::size_t y = 0; y < height;) {
        std::uint8_t* row = rows + y * stride + 1;
        const std::uint8_t filter = filterOf(y);
        if (filter > Paeth)
            return false;
#if defined(__SSE2__)
        if (filter == Paeth && bytesPerPixel == 4 && width >= 8 && y + 4 <= height && filterOf(y + 1) == Paeth
            && filterOf(y + 2) == Paeth && filterOf(y + 3) == Paeth) {
            std::uint8_t* const four[4] = { row, row + stride, row + 2 * stride, row + 3 * stride };
            undoFourPaethRows(four, above, width);
            above = four[3];
            y += 4;
            continue;
        }
#endif
        undoRow(Filter(filter), row, above, bytes, bytesPerPixel);
        above = row;
        ++y;
    }
    return true;
}

} // namespace platform
