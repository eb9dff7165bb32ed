#include "platform/engine/render/bitmap.h"

#include <webp/decode.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <fstream>
#include <string_view>

#include "platform/engine/render/picture_codecs.h"

namespace engine {
namespace {

static_assert(std::endian::native == std::endian::little, "A Pixel's low byte has to come first in memory.");

// A small download can unpack to gigabytes, so the size is checked before any pixel is decoded.
constexpr int LONGEST_PICTURE_SIDE = 4096;

// The signature, and the length and name of the header chunk, which opens with the width and the height.
constexpr std::string_view PNG_START{"\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16};

uint32_t bigEndian(const uint8_t* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

std::optional<PictureSize> pngSize(std::span<const uint8_t> bytes) {
    if (bytes.size() < PNG_START.size() + 8 || std::memcmp(bytes.data(), PNG_START.data(), PNG_START.size()) != 0)
        return std::nullopt;
    const uint32_t width = bigEndian(bytes.data() + PNG_START.size());
    const uint32_t height = bigEndian(bytes.data() + PNG_START.size() + 4);
    // The format allows sides of up to 2^31 - 1, which no picture that is read here comes near.
    if (width > INT_MAX || height > INT_MAX) return std::nullopt;
    return PictureSize{static_cast<int>(width), static_cast<int>(height)};
}

std::optional<PictureSize> webpSize(std::span<const uint8_t> bytes) {
    PictureSize size;
    if (!WebPGetInfo(bytes.data(), bytes.size(), &size.width, &size.height)) return std::nullopt;
    return size;
}

}  // namespace

void Bitmap::reset(int newWidth, int newHeight, Pixel fill) {
    width = newWidth;
    height = newHeight;
    pixels.assign(static_cast<size_t>(width) * height, fill);
}

std::optional<PictureSize> pictureSize(std::span<const uint8_t> bytes) {
    if (std::optional<PictureSize> size = pngSize(bytes)) return size;
    return webpSize(bytes);
}

std::optional<Bitmap> decodePicture(std::span<const uint8_t> bytes, std::string* fault) {
    std::string why;
    std::optional<Bitmap> bitmap;
    if (pngSize(bytes))
        bitmap = codecs::decodePng(bytes, LONGEST_PICTURE_SIDE, why);
    else if (webpSize(bytes))
        bitmap = codecs::decodeWebp(bytes, LONGEST_PICTURE_SIDE, why);
    else
        why = "neither PNG nor WebP";
    if (fault) *fault = std::move(why);
    return bitmap;
}

std::optional<std::vector<uint8_t>> encodePng(const Bitmap& bitmap) { return codecs::encodePng(bitmap); }

bool savePng(const Bitmap& bitmap, const std::filesystem::path& file) {
    const std::optional<std::vector<uint8_t>> bytes = encodePng(bitmap);
    if (!bytes) return false;
    // Straight to the path, which may be a pipe that someone reads the picture from.
    std::ofstream out{file, std::ios::binary | std::ios::trunc};
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    out.close();
    return !out.fail();
}

void codecs::premultiply(Bitmap& bitmap) {
    std::ranges::transform(bitmap.pixels, bitmap.pixels.begin(),
                           [](Pixel straight) { return toPixel(colorOf(straight), alphaOf(straight)); });
}

}  // namespace engine
