// The frame buffer that the board draws into, shown as a sprite turned upright. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/widgets/sprite.h"
#include "shell/ingame/picture_placement.h"

class BoardPicture : public engine::Sprite {
public:
    static constexpr int BUFFER_WIDTH = 512;
    static constexpr int BUFFER_HEIGHT = 256;

    bool init();

    // Rows of red, green, blue and alpha bytes.
    uint8_t* getPixels() { return pixels.data(); }
    // Shows what the frame buffer holds now.
    void upload() { getTexture()->update(pixels); }

    void place(const PicturePlacement& placement);

    // Brightens a stripe along one edge, which gives away a play in the no-death mode.
    void debugDrawEmulatorBuffer();

private:
    std::vector<uint8_t> pixels;
};
