// What a node looks like at the size at which it stands on the screen, kept from one frame to the next so that
// scaling a picture or setting a text is paid for once and a frame only blends. Main thread only.
#pragma once

#include "platform/engine/render/bitmap.h"

namespace engine {

class Canvas;

class RasterCache {
public:
    class Source {
    public:
        // Fills the transparent `target`, whatever its size, with the whole look.
        virtual void rasterise(Bitmap& target) const = 0;

    protected:
        ~Source() = default;
    };

    void invalidate() { valid = false; }

    // `placement` maps the unit square, (0, 0) being the look's top left corner, to the canvas.
    void draw(Canvas& canvas, const Source& source, const Transform& placement, Pixel tint);

private:
    Bitmap bitmap;
    Size lastSize;
    bool valid = false;
    bool opaque = false;
};

}  // namespace engine
