#include "platform/engine/render/bitmap.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <memory>

#include "platform/engine/render/sdl_surface.h"

namespace engine {
namespace {

static_assert(std::endian::native == std::endian::little, "A Pixel's low byte has to come first in memory.");

// A small download can unpack to gigabytes, which must not be copied and kept.
constexpr int LONGEST_PICTURE_SIDE = 4096;

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Downloaded pictures come through here, so the many other formats that the library knows are left alone.
SDL_Surface* decodeKnownFormat(SDL_RWops* stream) {
    if (IMG_isPNG(stream)) return IMG_LoadPNG_RW(stream);
    if (IMG_isWEBP(stream)) return IMG_LoadWEBP_RW(stream);
    if (IMG_isJPG(stream)) return IMG_LoadJPG_RW(stream);
    return nullptr;
}

}  // namespace

void Bitmap::reset(int newWidth, int newHeight, Pixel fill) {
    width = newWidth;
    height = newHeight;
    pixels.assign(static_cast<size_t>(width) * height, fill);
}

std::optional<Bitmap> takeSurface(SDL_Surface* surface) {
    if (!surface) return std::nullopt;
    const Surface original{surface, SDL_FreeSurface};
    const Surface converted{SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface};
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

std::optional<Bitmap> decodePicture(std::span<const uint8_t> bytes) {
    if (bytes.size() > INT_MAX) return std::nullopt;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) return std::nullopt;
    SDL_Surface* surface = decodeKnownFormat(stream);
    SDL_RWclose(stream);
    if (surface && std::max(surface->w, surface->h) > LONGEST_PICTURE_SIDE) {
        SDL_FreeSurface(surface);
        return std::nullopt;
    }
    return takeSurface(surface);
}

bool savePng(const Bitmap& bitmap, const std::filesystem::path& file) {
    const Surface surface{SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Pixel*>(bitmap.pixels.data()), bitmap.width,
                                                             bitmap.height, 32, bitmap.pitch(), SDL_PIXELFORMAT_RGBA32),
                          SDL_FreeSurface};
    return surface && IMG_SavePNG(surface.get(), file.c_str()) == 0;
}

}  // namespace engine
