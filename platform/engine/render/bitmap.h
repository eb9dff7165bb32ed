// Pixels in memory, and reading and writing them as picture files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/render/geometry.h"

namespace engine {

// Four bytes in memory: red, green, blue, alpha. The colour is already multiplied by alpha, so that filtering and
// blending leave no fringes.
using Pixel = uint32_t;

constexpr Pixel toPixel(Color color, uint8_t alpha = OPAQUE) {
    auto scaled = [alpha](uint8_t channel) { return static_cast<Pixel>((channel * alpha + 127) / 255); };
    return scaled(color.red) | scaled(color.green) << 8 | scaled(color.blue) << 16 | Pixel{alpha} << 24;
}

constexpr Color colorOf(Pixel pixel) {
    return {static_cast<uint8_t>(pixel), static_cast<uint8_t>(pixel >> 8), static_cast<uint8_t>(pixel >> 16)};
}

constexpr uint8_t alphaOf(Pixel pixel) { return static_cast<uint8_t>(pixel >> 24); }

// Rows run from the top, without padding.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;

    // Makes it one colour, by default transparent, at the new size. The memory is reused.
    void reset(int newWidth, int newHeight, Pixel fill = 0);
    PixelRect bounds() const { return {0, 0, width, height}; }
    // The bytes of one row.
    int pitch() const { return width * static_cast<int>(sizeof(Pixel)); }
    Pixel* row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
    const Pixel* row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
};

struct PictureSize {
    int width = 0;
    int height = 0;
};

// The size that a PNG or WebP file gives in its header, read without decoding a pixel. None for any other file.
std::optional<PictureSize> pictureSize(std::span<const uint8_t> bytes);

// Reads PNG or WebP, stopping at the first fault and once the last row is in, so that no file costs more work or
// memory than a whole picture of its stated size. None if the bytes are damaged or cut short, or either side is over
// 4,096 pixels; `fault`, if given, then says why in a few words. Any thread.
std::optional<Bitmap> decodePicture(std::span<const uint8_t> bytes, std::string* fault = nullptr);

// As PNG, without alpha if every pixel is opaque. Any thread.
std::optional<std::vector<uint8_t>> encodePng(const Bitmap& bitmap);
bool savePng(const Bitmap& bitmap, const std::filesystem::path& file);

}  // namespace engine
