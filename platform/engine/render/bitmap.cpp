#include "platform/engine/render/bitmap.h"

#include <SDL.h>
#include <SDL_image.h>
#include <webp/decode.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/engine/render/sdl_surface.h"

namespace engine {
namespace {

static_assert(std::endian::native == std::endian::little, "A Pixel's low byte has to come first in memory.");

// A small download can unpack to gigabytes, so the size is checked before any pixel is decoded.
constexpr int LONGEST_PICTURE_SIDE = 4096;

// The signature, and the length and name of the header chunk, which opens with the width and the height.
constexpr std::string_view PNG_START{"\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16};

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

bool isOfSaneSize(PictureSize size) { return std::max(size.width, size.height) <= LONGEST_PICTURE_SIDE; }

std::optional<PictureSize> pngSize(std::span<const uint8_t> bytes) {
    uint32_t sides[2];
    if (bytes.size() < PNG_START.size() + sizeof sides ||
        std::memcmp(bytes.data(), PNG_START.data(), PNG_START.size()) != 0)
        return std::nullopt;
    std::memcpy(sides, bytes.data() + PNG_START.size(), sizeof sides);
    const uint32_t width = SDL_SwapBE32(sides[0]);
    const uint32_t height = SDL_SwapBE32(sides[1]);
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

std::optional<Bitmap> takeSurface(SDL_Surface* surface) {
    if (!surface) return std::nullopt;
    Surface taken{surface, SDL_FreeSurface};
    const Surface converted{SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface};
    // Two copies of a large picture at a time are enough.
    taken.reset();
    if (!converted || converted->w < 1 || converted->h < 1) return std::nullopt;

    Bitmap bitmap;
    bitmap.reset(converted->w, converted->h);
    for (int y = 0; y < bitmap.height; ++y) {
        const Pixel* straight = static_cast<const Pixel*>(converted->pixels) + y * (converted->pitch / sizeof(Pixel));
        std::transform(straight, straight + bitmap.width, bitmap.row(y),
                       [](Pixel pixel) { return toPixel(colorOf(pixel), alphaOf(pixel)); });
    }
    return bitmap;
}

std::optional<PictureSize> pictureSize(std::span<const uint8_t> bytes) {
    if (std::optional<PictureSize> size = pngSize(bytes)) return size;
    return webpSize(bytes);
}

std::optional<Bitmap> decodePicture(std::span<const uint8_t> bytes) {
    // Downloaded pictures come through here, so the many other formats that the library knows are left alone.
    const std::optional<PictureSize> png = pngSize(bytes);
    const std::optional<PictureSize> size = png ? png : webpSize(bytes);
    if (!size || !isOfSaneSize(*size) || bytes.size() > INT_MAX) return std::nullopt;
    const auto decode = png ? IMG_LoadPNG_RW : IMG_LoadWEBP_RW;

    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) return std::nullopt;
    SDL_Surface* surface = decode(stream);
    SDL_RWclose(stream);
    return takeSurface(surface);
}

bool savePng(const Bitmap& bitmap, const std::filesystem::path& file) {
    const Surface surface{SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Pixel*>(bitmap.pixels.data()), bitmap.width,
                                                             bitmap.height, 32, bitmap.pitch(), SDL_PIXELFORMAT_RGBA32),
                          SDL_FreeSurface};
    return surface && IMG_SavePNG(surface.get(), file.c_str()) == 0;
}

}  // namespace engine
