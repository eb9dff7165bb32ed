// Drawing one character: a row at a time, without a branch for any pixel. The vector types are the compiler's own,
// which it maps onto whatever the target has.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "emulator/video/gfx_draw_screen.h"
#include "emulator/video/picture.h"

namespace {

// A byte for each pixel of a row. As a mask, a lane is -1 or 0.
using Lanes = int8_t __attribute__((vector_size(16)));
using UnsignedLanes = uint8_t __attribute__((vector_size(16)));
using Halves = uint64_t __attribute__((vector_size(16)));

constexpr Lanes LANE_NUMBERS{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

template <int32_t count, bool mirrored = false>
Lanes loadLanes(const uint8_t* bytes) {
    std::array<uint64_t, 2> halves{};
    std::memcpy(halves.data(), bytes, count);
    if constexpr (mirrored) {
        static_assert(count == sizeof(Lanes));
        halves = {__builtin_bswap64(halves[1]), __builtin_bswap64(halves[0])};
    }
    return std::bit_cast<Lanes>(Halves{halves[0], halves[1]});
}

// Replaces the bytes that the mask selects.
void merge(uint8_t* bytes, Lanes fresh, Lanes mask) {
    const Lanes merged = (fresh & mask) | (loadLanes<16>(bytes) & ~mask);
    std::memcpy(bytes, &merged, sizeof merged);
}

// Makes each of `count` bytes at least as large as its lane.
template <int32_t count>
void raise(uint8_t* bytes, Lanes least) {
    const auto old = std::bit_cast<UnsignedLanes>(loadLanes<count>(bytes)), fresh = std::bit_cast<UnsignedLanes>(least);
    const UnsignedLanes raised = old > fresh ? old : fresh;
    std::memcpy(bytes, &raised, count);
}

// The 16-bit numbers with the given bytes, for the first or the second eight lanes.
template <int32_t first>
Lanes join(Lanes high, Lanes low) {
    if constexpr (std::endian::native == std::endian::big) std::swap(high, low);
    constexpr int32_t L = first, H = first + 16;
    return __builtin_shufflevector(low, high, L, H, L + 1, H + 1, L + 2, H + 2, L + 3, H + 3, L + 4, H + 4, L + 5,
                                   H + 5, L + 6, H + 6, L + 7, H + 7);
}

Lanes everyLane(int32_t value) { return Lanes{} + static_cast<int8_t>(value); }

}  // namespace

template <gfxDrawScreen::Ink ink, int32_t side, bool mirrored>
void gfxDrawScreen::draw(const Stamp& stamp, bool upsideDown) {
    static_assert(side <= gfxChrClass::OVERREAD);
    const int32_t x = stamp.position.x, y = stamp.position.y;
    const ptrdiff_t penStep = upsideDown ? -side : side, numberStep = pitch;
    const uint8_t* const firstPens = stamp.pens + (upsideDown ? (side - 1) * side : 0);
    const Lanes colourHigh = everyLane(stamp.colour >> 8), colourLow = everyLane(stamp.colour);
    const Lanes priority = everyLane(stamp.priority), nextPriority = priority + 1;

    const auto drawRows = [&](const uint8_t* pens, Position corner, ptrdiff_t rows, Lanes inside)
        __attribute__((always_inline)) {
        uint8_t* numbers = surfaceRow(PICTURE_MARGIN + corner.y) + corner.x * sizeof(uint16_t);
        uint8_t* const behind = priorities.data() + corner.y * PICTURE_WIDTH + corner.x;
        for (ptrdiff_t row = 0; row < rows; ++row, numbers += numberStep) {
            const Lanes pen = loadLanes<side, mirrored>(pens + row * penStep);
            Lanes shown = inside;
            if constexpr (ink != Ink::OPAQUE_TILE) shown &= pen > 0;
            if constexpr (ink == Ink::SPRITE) {
                shown &= loadLanes<side>(behind + row * PICTURE_WIDTH) < nextPriority;
            } else {
                raise<side>(behind + row * PICTURE_WIDTH, priority & shown);
            }
            merge(numbers, join<0>(colourHigh, colourLow | pen), join<0>(shown, shown));
            if constexpr (side == 16) merge(numbers + 16, join<8>(colourHigh, colourLow | pen), join<8>(shown, shown));
        }
    };

    const bool whole = x >= 0 && x <= PICTURE_WIDTH - side && y >= 0 && y <= PICTURE_HEIGHT - side;
    if (whole) [[likely]]
        return drawRows(firstPens, stamp.position, side, everyLane(-1));

    const int32_t top = std::max(y, 0), bottom = std::min(y + side, PICTURE_HEIGHT);
    if (x <= -side || x >= PICTURE_WIDTH || top >= bottom) return;
    // A character cut by the left or the right edge is read off-centre, and the lanes that then miss it are masked.
    const int32_t left = std::clamp(x, 0, PICTURE_WIDTH - side), cut = left - x;
    const Lanes columns = LANE_NUMBERS + everyLane(cut);
    drawRows(firstPens + (top - y) * penStep + (mirrored ? -cut : cut), {left, top}, bottom - top,
             (columns >= 0) & (columns < everyLane(side)));
}

void gfxDrawScreen::drawOpaqueTile(const Stamp& tile) { draw<Ink::OPAQUE_TILE, TILE_SIDE>(tile); }

void gfxDrawScreen::drawTransparentTile(const Stamp& tile) { draw<Ink::TRANSPARENT_TILE, TILE_SIDE>(tile); }

void gfxDrawScreen::drawSmallSprite(const Stamp& sprite) { draw<Ink::SPRITE, 8>(sprite); }

void gfxDrawScreen::drawLargeSprite(const Stamp& sprite, Flip flip) {
    if (flip.x) {
        draw<Ink::SPRITE, 16, true>(sprite, flip.y);
    } else {
        draw<Ink::SPRITE, 16>(sprite, flip.y);
    }
}
