#include "shell/ingame/steering.h"

#include <algorithm>
#include <cmath>

#include "emulator/board/kelemu.h"
#include "shell/ingame/title_memory.h"

using engine::Point;
using engine::Touch;

namespace {

// In the title's units of position: a drag across the whole screen, the longest step, and the shortest that banks.
constexpr float UNITS_PER_SCREEN = 33000;
constexpr float LONGEST_STEP = 5000;
constexpr int32_t BANKING_STEP = 64;

constexpr float SMALLEST_GAP = 0.0001F;
constexpr float CATCH_UP_PER_SECOND = 60;
constexpr float EMULATED_FRAME_SECONDS = 0.018222285F;

int32_t stepFor(float drag, float scale) {
    return static_cast<int32_t>(std::clamp(drag * scale * UNITS_PER_SCREEN, -LONGEST_STEP, LONGEST_STEP));
}

// Only the edge ahead stops the ship: the title itself may have put it beyond the other.
void moveAlong(const title_memory::ShipAxis& axis, int32_t step) {
    int32_t place = kelemu_getWord68000Memory(axis.address) + step;
    if (step > 0) place = std::min(place, axis.highest);
    if (step < 0) place = std::max(place, axis.lowest);
    kelemu_setWord68000Memory(axis.address, static_cast<uint16_t>(place));
}

}  // namespace

Steering::Steering(engine::Size visibleSize) : area{std::trunc(visibleSize.width), std::trunc(visibleSize.height)} {}

void Steering::onTouch(std::span<const Touch> touches) {
    if (isHeld() || touches.empty()) return;
    moveTouchId = touches.front().id;
    dragSmoothed = dragCurrent = normalise(touches.front());
}

void Steering::onMove(std::span<const Touch> touches) {
    for (const Touch& touch : touches) {
        if (touch.id == moveTouchId) dragCurrent = normalise(touch);
    }
}

void Steering::onRelease(std::span<const Touch> touches) {
    for (const Touch& touch : touches) {
        if (touch.id == moveTouchId) letGo();
    }
}

uint32_t Steering::movePlayerPosition(Point dragScale) const {
    if (!isHeld()) return 0;
    const Point drag = dragCurrent - dragSmoothed;
    const int32_t rightward = stepFor(drag.x, dragScale.x);
    const int32_t upward = -stepFor(drag.y, dragScale.y);
    moveAlong(title_memory::SHIP_X, rightward);
    moveAlong(title_memory::SHIP_Y, upward);

    if (std::abs(rightward) < std::max(BANKING_STEP, std::abs(upward))) return 0;
    return rightward > 0 ? KEY_RIGHT : KEY_LEFT;
}

void Steering::catchUp() {
    // The step is a little longer than the gap, so the point overshoots and settles over the next frames. The last
    // of the gap is closed at once: left open, it would make the ship creep under a resting finger.
    const Point gap = dragCurrent - dragSmoothed;
    const bool settled = gap.length() < SMALLEST_GAP;
    dragSmoothed = settled ? dragCurrent : dragSmoothed + gap * CATCH_UP_PER_SECOND * EMULATED_FRAME_SECONDS;
}

Point Steering::normalise(const Touch& touch) const {
    return {touch.location.x / area.width, 1 - touch.location.y / area.height};
}
