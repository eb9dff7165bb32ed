/*
 * Manages the frame buffer around the drawing of a picture and converts its colour numbers to
 * 32-bit pixels in place. setup must succeed before setDrawSurface accepts a buffer, and the later
 * steps rely on the size checked there. finishPicture clears the margin, so repairEdgePixel has to
 * come after it.
 */
#include "emulator/video/gfx_draw_screen.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "emulator/board/allocate.h"
#include "emulator/board/byte_order.h"
#include "emulator/board/title_driver_base.h"
#include "emulator/video/picture.h"

namespace {

constexpr ptrdiff_t PIXEL_BYTES = 4;
constexpr ptrdiff_t MARGIN_BYTES = PICTURE_MARGIN * PIXEL_BYTES;
constexpr ptrdiff_t PICTURE_ROW_BYTES = PICTURE_WIDTH * PIXEL_BYTES;

// Red, green, blue and alpha, in that order in memory.
uint32_t toPixel(uint32_t word) {
    // Each five-bit channel moves to the top of its own byte and bit 15 is dropped. The low three
    // bits stay 0, so 0x7FFF becomes 0xFFF8F8F8.
    return inOrder<std::endian::little>((word & 0x001F) << 3 | (word & 0x03E0) << 6 | (word & 0x7C00) << 9 |
                                        0xFF000000);
}

std::array<uint32_t, COLOUR_NUMBERS> pixelsByColourNumber(const VideoHardware& video) {
    std::array<uint32_t, COLOUR_NUMBERS> pixels;
    const auto convert = [&](const gfxPaletteClass& palette, size_t start) {
        const auto words = palette.colourWords();
        std::transform(words.data(), words.data() + std::min(words.size(), pixels.size() - start), &pixels[start],
                       toPixel);
    };
    // Colour numbers that neither palette covers come out as opaque black.
    pixels.fill(toPixel(0));
    convert(video.bgPalette, 0);
    convert(video.spritePalette, SPRITE_PALETTE_START);
    return pixels;
}

}  // namespace

bool gfxDrawScreen::setup(const titleDriverBase* driver) {
    if (!driver || !allocateZeroed(priorities, PICTURE_WIDTH * PICTURE_HEIGHT)) return false;
    video = &driver->videoHardware();
    return true;
}

bool gfxDrawScreen::setDrawSurface(void* buffer, int32_t width, int32_t height) {
    const bool fits = width >= PICTURE_WIDTH + 2 * PICTURE_MARGIN && height >= PICTURE_HEIGHT + 2 * PICTURE_MARGIN;
    // A null buffer also ends up as no surface, and so returns false.
    surface = fits && video ? static_cast<uint8_t*>(buffer) : nullptr;
    pitch = width * PIXEL_BYTES;
    surfaceHeight = height;
    return surface != nullptr;
}

// Zero is the lowest priority, so a sprite of any priority shows where no tile has raised it.
void gfxDrawScreen::clearPriorityBuffer() { std::fill(priorities.begin(), priorities.end(), 0); }

void gfxDrawScreen::finishPicture() {
    const auto pixels = pixelsByColourNumber(*video);
    std::fill(surface, surfaceRow(PICTURE_MARGIN), 0);
    for (int32_t y = PICTURE_MARGIN; y < PICTURE_MARGIN + PICTURE_HEIGHT; ++y) {
        uint8_t* const row = surfaceRow(y);
        uint8_t* const picture = row + MARGIN_BYTES;
        // From the right, so that a pixel only ever lands on colour numbers that have been read.
#pragma GCC unroll 8
        for (ptrdiff_t x = PICTURE_WIDTH - 1; x >= 0; --x) {
            // Pixel x covers bytes 32 + 4x to 35 + 4x of the row, where numbers 16 + 2x and 17 +
            // 2x were. Both lie to the right of x.
            const auto number = loadValue<uint16_t, std::endian::native>(row + x * sizeof(uint16_t));
            storeValue<uint32_t, std::endian::native>(picture + x * PIXEL_BYTES, pixels[number]);
        }
        // The left margin still holds colour numbers 0 to 15 of this row, so it can be cleared
        // only after the loop.
        std::fill(row, picture, 0);
        std::fill(picture + PICTURE_ROW_BYTES, row + pitch, 0);
    }
    std::fill(surfaceRow(PICTURE_MARGIN + PICTURE_HEIGHT), surfaceRow(surfaceHeight), 0);
}

void gfxDrawScreen::repairEdgePixel() {
    if (!surface) return;
    uint8_t* const top = surfaceRow(PICTURE_MARGIN) + MARGIN_BYTES;
    // The last row of the picture itself. The margin guarantees that a row exists below it.
    uint8_t* const bottom = top + (PICTURE_HEIGHT - 1) * pitch;
    std::memcpy(top - pitch, top, PICTURE_ROW_BYTES);
    std::memcpy(bottom + pitch, bottom, PICTURE_ROW_BYTES);
    for (uint8_t* left = top; left <= bottom; left += pitch) {
        uint8_t* const right = left + PICTURE_ROW_BYTES - PIXEL_BYTES;
        std::memcpy(left - PIXEL_BYTES, left, PIXEL_BYTES);
        std::memcpy(right + PIXEL_BYTES, right, PIXEL_BYTES);
    }
}
