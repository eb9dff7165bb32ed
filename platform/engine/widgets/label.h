// A text in the system font. Its colour is the node's (`setColor`), and its size follows the text. Main thread only.
#pragma once

#include <string>

#include "platform/engine/render/raster_cache.h"
#include "platform/engine/render/text.h"
#include "platform/engine/scene/node.h"

namespace engine {

class Label : public Node, private RasterCache::Source {
public:
    // With a box of no size the label is as large as its text. With only a width the text wraps there and the label is
    // as high as it needs. With both, the text is also centred vertically and its font shrinks until it fits.
    bool init(std::string initialText = {}, const TextStyle& initialStyle = {}, Size initialBox = {});

    // Setting the text that it shows already costs nothing.
    void setText(std::string newText);
    const std::string& getText() const { return text; }
    void setFontSize(float fontSize);
    const TextStyle& getStyle() const { return style; }
    // The lines as they are shown, with the font size after any shrinking.
    const TextLayout& getLayout() const { return layout; }

protected:
    void draw(Canvas& canvas, const Transform& placement, uint8_t shownOpacity) override;

private:
    void rasterise(Bitmap& target) const override;
    void layOut();
    float margin() const;

    std::string text;
    TextStyle style;
    Size box;
    TextLayout layout;
    RasterCache cache;
    Color cachedColor;
};

}  // namespace engine
