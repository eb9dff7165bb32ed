// Scaling and turning bitmaps. Main thread only, except `shrunk`.
#pragma once

#include "platform/engine/render/bitmap.h"

namespace engine {

// Both average the area that a new pixel covers when they shrink. They differ when they enlarge.
enum class Filter {
    // Neighbouring pixels run into each other.
    SMOOTH,
    // Pixels stay flat blocks of even width: only a new pixel that lies across the edge of two is a mixture.
    CRISP,
};

// Stretches a part of the source over a part of the target, replacing what was there. Both must lie within bounds.
void resample(const Bitmap& source, PixelRect from, Bitmap& target, PixelRect to, Filter filter);

// A copy at a smaller size, averaging the area that each new pixel covers. Any thread.
Bitmap shrunk(const Bitmap& source, int width, int height);

// Makes the target a copy of a part of the source, turned clockwise by 0 to 3 quarter turns.
void turn(const Bitmap& source, PixelRect from, int quarterTurns, Bitmap& target);

}  // namespace engine
