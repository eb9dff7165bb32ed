// The surface on which the game is shown, and the design units in which it is laid out. Main thread only.
#pragma once

#include <string>

#include "platform/engine/render/geometry.h"

namespace engine {

class View {
public:
    // The host titles its window with the name.
    void open(std::string appName) { name = std::move(appName); }
    bool isOpen() const { return !name.empty(); }
    const std::string& getName() const { return name; }

    // The design area is stretched to fit the frame exactly, whatever its shape.
    void setDesignResolution(Size size) { designSize = size; }
    // In design units.
    Size getVisibleSize() const { return designSize; }

    // In pixels. The host sets it, and again whenever the window is resized.
    void setFrameSize(Size pixels) { frameSize = pixels; }
    Size getFrameSize() const { return frameSize; }

    // The pixels of a picture to one design unit.
    void setContentScale(float scale) { contentScale = scale; }
    float getContentScale() const { return contentScale; }

    // From design units to the frame's pixels, which are counted from the top.
    Transform toPixels() const {
        return {
            {frameSize.width / designSize.width, 0}, {0, -frameSize.height / designSize.height}, {0, frameSize.height}};
    }

private:
    std::string name;
    Size designSize{720, 1280};
    Size frameSize{720, 1280};
    float contentScale = 1;
};

}  // namespace engine
