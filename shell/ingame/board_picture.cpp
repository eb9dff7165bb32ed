/*
 * Owns the pixel buffer and shows a window of it as a rotated sprite, which place fits to the
 * screen.
 */
#include "shell/ingame/board_picture.h"

#include <algorithm>
#include <span>

#include "platform/engine/app/runtime.h"

using namespace engine;

namespace {

constexpr int BYTES_PER_PIXEL = 4;
// The visible 320 by 240 window within the 512 by 256 buffer.
constexpr PixelRect PICTURE{8, 8, 320, 240};
// The cabinet's monitor stands on its side.
constexpr float UPRIGHT = -90;

constexpr int STRIPE_WIDTH = 4;
constexpr int STRIPE_BRIGHTNESS = 32;

}  // namespace

bool BoardPicture::init() {
    pixels.resize(BUFFER_WIDTH * BUFFER_HEIGHT * BYTES_PER_PIXEL);
    auto* screen = create<Texture>(std::span<const uint8_t>(pixels), BUFFER_WIDTH, BUFFER_HEIGHT);
    if (!screen || !Sprite::init(screen, PICTURE)) return false;
    setName("picture");
    setRotation(UPRIGHT);
    place({});
    return true;
}

void BoardPicture::place(const PicturePlacement& placement) {
    const Size visible = view().getVisibleSize();
    // The quarter turn swaps the axes, so the picture's width spans the screen's height. On a
    // visible size of 720 by 1280 the scales are 1280 / 320 = 4 and 720 / 240 = 3, before the
    // rates.
    setScale(visible.height / PICTURE.width * placement.screenHeightRate,
             visible.width / PICTURE.height * placement.screenWidthRate);
    setPosition(visible.centre() + Point{0, placement.centerOffset * visible.height});
}

void BoardPicture::debugDrawEmulatorBuffer() {
    for (int y = PICTURE.y; y < PICTURE.bottom(); ++y) {
        // Row 8 starts at byte (8 * 512 + 8) * 4 = 16416.
        const int start = (y * BUFFER_WIDTH + PICTURE.x) * BYTES_PER_PIXEL;
        for (uint8_t& byte : std::span(pixels).subspan(start, STRIPE_WIDTH * BYTES_PER_PIXEL))
            byte = static_cast<uint8_t>(std::min(byte + STRIPE_BRIGHTNESS, UINT8_MAX));
    }
}
