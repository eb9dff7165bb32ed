/*
 * Places a button in normalised coordinates and derives its opacity from the ship's distance to
 * that place. setScreenSize() must precede any placement, which multiplies by it.
 */
#include "shell/ingame/node_object.h"

#include <algorithm>

#include "shell/app/screen_kit.h"
#include "shell/ingame/overlay_math.h"

namespace {

constexpr float FAINTEST_ALPHA = 0.2F;
constexpr float ALPHA_PER_SQUARED_DISTANCE = 5;
// A normalised unit is this much longer upward than across.
constexpr float DESIGN_ASPECT = 16.0F / 9;

}  // namespace

void NodeObject::loadcsb(const std::string& file, const std::string& buttonName) {
    button = &screen::addLayout(*this, file).require<engine::Button>(buttonName);
}

void NodeObject::setDisplayRate(float frameWidth, float frameHeight) {
    button->setScaleX(shapeKeepingScale(frameWidth, frameHeight));
}

void NodeObject::setAlphaRate(bool active, float shipX, float shipY) {
    const float dx = shipX - place.x;
    const float dy = (shipY - place.y) * DESIGN_ASPECT;
    // With the ship on the button alpha is 0.2. It reaches 1 at a squared distance of 0.8 / 5 =
    // 0.16, which is 0.4 units across.
    const float alpha = std::min(1.0F, ALPHA_PER_SQUARED_DISTANCE * (dx * dx + dy * dy) + FAINTEST_ALPHA);
    setOpacity(active ? opacityOf(alpha) : engine::OPAQUE);
}

void NodeObject::setButtonTouchEnableFlag(bool on) {
    button->setTouchEnabled(on);
    // A button disabled in the middle of a press could otherwise keep its pressed look.
    if (!on) button->setHighlighted(false);
}

void NodeObject::placeAt(engine::Point normalised) {
    place = normalised;
    setPosition({place.x * centre.x, place.y * centre.y});
}
