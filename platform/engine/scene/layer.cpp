/*
 * Sizes scenes and layers to the view's visible area once, at creation, and has a colour layer
 * fill its own rectangle at the opacity that the drawing of the tree passes down.
 */
#include "platform/engine/scene/layer.h"

#include "platform/engine/app/runtime.h"
#include "platform/engine/render/canvas.h"

namespace engine {

bool Scene::init() {
    setSize(view().getVisibleSize());
    return true;
}

bool Layer::init() {
    setSize(view().getVisibleSize());
    return true;
}

bool ColorLayer::init(Color fill, uint8_t fillOpacity) {
    setColor(fill);
    setOpacity(fillOpacity);
    return Layer::init();
}

void ColorLayer::draw(Canvas& canvas, const Transform& placement, uint8_t shownOpacity) {
    canvas.fill(placement, toPixel(getColor(), shownOpacity));
}

}  // namespace engine
