// Blends colours and bitmaps onto a bitmap. All drawing is done here, on the processor, so that a window and a
// screenshot show the same pixels on every machine. Any thread, as long as only one draws on a target at a time.
//
// A placement maps the unit square, (0, 0) being the top left corner of what is drawn, to the target's pixels. A tint
// multiplies all four channels.
#pragma once

#include "platform/engine/render/bitmap.h"

namespace engine {

constexpr Pixel NO_TINT = toPixel(WHITE);

// The placement neither turns nor mirrors.
bool isUpright(const Transform& placement);

class Canvas {
public:
    explicit Canvas(Bitmap& bitmap) : target(bitmap), clip(bitmap.bounds()) {}

    // A canvas on the same target that draws only within the pixels that the placement covers.
    Canvas clippedTo(const Transform& placement) const;
    // Whether anything drawn there could be seen.
    bool reaches(const Transform& placement) const;

    void fill(Pixel color);
    void fill(const Transform& placement, Pixel color);
    // Pixel for pixel, with the top left corner at (left, top). A source known to be opaque is copied when it can be.
    void blend(const Bitmap& source, int left, int top, Pixel tint, bool opaque = false);
    // For any placement, but many times slower.
    void blendTransformed(const Bitmap& source, const Transform& placement, Pixel tint);

private:
    PixelRect coveredPixels(const Transform& placement, float fringe) const;

    Bitmap& target;
    PixelRect clip;
};

}  // namespace engine
