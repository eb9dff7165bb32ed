// Nodes that show a picture, stretched to their size. Main thread only.
#pragma once

#include <string>

#include "platform/engine/render/raster_cache.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/scene/node.h"

namespace engine {

class Sprite : public Node, private RasterCache::Source {
public:
    // A plain rectangle in the node's colour.
    bool init(Size plainSize = {});
    // A picture file, at its own size. One that cannot be loaded is reported, and gives a sprite that shows nothing.
    bool init(const std::string& path);
    // A part of a texture, at its own size.
    bool init(Texture* source, PixelRect sourcePart);

protected:
    void draw(Canvas& canvas, const Transform& placement, uint8_t shownOpacity) override;
    void rasterise(Bitmap& target) const override;
    Texture* getTexture() const { return texture.get(); }

private:
    RefPtr<Texture> texture;
    PixelRect part;
    bool plain = false;
    RasterCache cache;
    // A streaming texture's part, turned as it stands on the screen.
    Bitmap turned;
};

// A frame of any size: the corners keep their size, the edges stretch one way and the middle both ways.
class NineSliceSprite : public Sprite {
public:
    // `capInsets` is the middle slice.
    bool init(const std::string& path, PixelRect capInsets);

protected:
    void rasterise(Bitmap& target) const override;

private:
    PixelRect middle;
};

}  // namespace engine
