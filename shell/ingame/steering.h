// Turns the drag of one finger into moves of the ship. The ship follows the finger's movement and not its place, so
// that the hand need not cover it. Main thread only.
#pragma once

#include <cstdint>
#include <span>

#include "platform/engine/input/listener.h"

class Steering {
public:
    // Touches are given in an area of this size.
    explicit Steering(engine::Size visibleSize = {1, 1});

    // The first finger to come down steers until it lifts. Those that are down by then do not take over.
    void onTouch(std::span<const engine::Touch> touches);
    void onMove(std::span<const engine::Touch> touches);
    void onRelease(std::span<const engine::Touch> touches);
    void letGo() { moveTouchId = NO_TOUCH; }
    bool isHeld() const { return moveTouchId != NO_TOUCH; }

    // Moves the ship in the title's RAM by the part of the drag that it has not followed yet. Returns the key that
    // makes it bank, if any.
    uint32_t movePlayerPosition(engine::Point dragScale) const;
    // After each emulated frame.
    void catchUp();

private:
    static constexpr int NO_TOUCH = -1;

    engine::Point normalise(const engine::Touch& touch) const;

    engine::Size area;
    int moveTouchId = NO_TOUCH;
    // From 0 to 1, from the top left corner: the point that the ship has caught up with, and the finger's latest.
    engine::Point dragSmoothed;
    engine::Point dragCurrent;
};
