#include "platform/engine/render/raster_cache.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/render/canvas.h"

namespace engine {
namespace {

// A larger look is kept at this size and enlarged as it is drawn.
constexpr float LONGEST_SIDE = 4096;
// While a node is zooming, its bitmap serves until the size is off by this fraction.
constexpr float ZOOM_TOLERANCE = 0.1f;

// Rounded up, so that pictures laid edge to edge leave no gap.
int wholePixels(float length) { return static_cast<int>(std::clamp(std::ceil(length - 0.01f), 1.0f, LONGEST_SIDE)); }

bool isNear(float length, int pixels) { return std::abs(length - pixels) <= pixels * ZOOM_TOLERANCE; }

bool isOpaque(const Bitmap& bitmap) {
    Pixel common = NO_TINT;
    for (Pixel pixel : bitmap.pixels) common &= pixel;
    return alphaOf(common) == OPAQUE;
}

}  // namespace

void RasterCache::draw(Canvas& canvas, const Source& source, const Transform& placement, Pixel tint) {
    const Size size{placement.xAxis.length(), placement.yAxis.length()};
    if (!canvas.reaches(placement) || size.width == 0 || size.height == 0) return;

    const bool zooming =
        valid && size != lastSize && isNear(size.width, bitmap.width) && isNear(size.height, bitmap.height);
    lastSize = size;

    const int width = wholePixels(size.width);
    const int height = wholePixels(size.height);
    if (!zooming && (!valid || width != bitmap.width || height != bitmap.height)) {
        bitmap.reset(width, height);
        source.rasterise(bitmap);
        opaque = isOpaque(bitmap);
        valid = true;
    }

    if (zooming || !isUpright(placement) || std::max(size.width, size.height) > LONGEST_SIDE) {
        canvas.blendTransformed(bitmap, placement, tint);
    } else {
        canvas.blend(bitmap, static_cast<int>(std::lround(placement.origin.x)),
                     static_cast<int>(std::lround(placement.origin.y)), tint, opaque);
    }
}

}  // namespace engine
