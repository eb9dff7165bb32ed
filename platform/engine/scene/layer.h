// The nodes that are as large as the view: scenes, layers and layers of one colour. Main thread only.
#pragma once

#include "platform/engine/scene/node.h"

namespace engine {

// The top of a screen's tree.
class Scene : public Node {
public:
    bool init();
};

// At position (0, 0) it covers its scene exactly.
class Layer : public Node {
public:
    bool init();
};

class ColorLayer : public Layer {
public:
    bool init(Color fill, uint8_t fillOpacity = OPAQUE);

protected:
    void draw(Canvas& canvas, const Transform& placement, uint8_t shownOpacity) override;
};

}  // namespace engine
