// How a play stands, as far as the board's execute statuses tell. A plain value.
#pragma once

#include <cstdint>

class PlayStatus {
public:
    // Takes in one emulated frame's event code and flag word. Returns whether a ship entered play in that frame.
    bool track(uint32_t event, uint32_t flags);

    // The ship obeys the player.
    bool controlsActive = false;
    // The stages cleared in the current lap, from 0 to 9, and the laps completed.
    int32_t stage = 0;
    int32_t lap = 0;
    // Stays set until the scene has dealt with the clear.
    bool stageClearEvent = false;

private:
    void countStageClear();

    // From the frame in which the title hands over a ship to the one after its loss or the stage's end.
    bool inPlay = false;
    // What has just taken the controls away. Each lasts one frame.
    bool missed = false;
    bool stageCleared = false;
};
