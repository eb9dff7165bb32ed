// The way from SDL's surfaces to bitmaps. For the engine's own sources only.
#pragma once

#include <optional>

#include "platform/engine/render/bitmap.h"

struct SDL_Surface;

namespace engine {

// Frees the surface. None if it is null or cannot be converted.
std::optional<Bitmap> takeSurface(SDL_Surface* surface);

}  // namespace engine
