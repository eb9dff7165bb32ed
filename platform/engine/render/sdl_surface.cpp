/*
 * Converts an SDL surface to one fixed pixel layout, then rebuilds it pixel by pixel as a bitmap,
 * freeing both surfaces on every path.
 */
#include "platform/engine/render/sdl_surface.h"

#include <SDL.h>

#include <algorithm>
#include <memory>

namespace engine {

std::optional<Bitmap> takeSurface(SDL_Surface* surface) {
    using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
    if (!surface) return std::nullopt;
    Surface taken{surface, SDL_FreeSurface};
    // RGBA32 names the order of bytes in memory, red first, whatever the machine's endianness.
    const Surface converted{SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface};
    // Two copies of a large picture at a time are enough.
    taken.reset();
    if (!converted || converted->w < 1 || converted->h < 1) return std::nullopt;

    Bitmap bitmap;
    bitmap.reset(converted->w, converted->h);
    for (int y = 0; y < bitmap.height; ++y) {
        // SDL counts the pitch in bytes, so a pitch of 64 moves the pointer 16 pixels per row.
        const Pixel* straight = static_cast<const Pixel*>(converted->pixels) + y * (converted->pitch / sizeof(Pixel));
        std::transform(straight, straight + bitmap.width, bitmap.row(y),
                       [](Pixel pixel) { return toPixel(colorOf(pixel), alphaOf(pixel)); });
    }
    return bitmap;
}

}  // namespace engine
