/*
 * Turns the board's per-frame events into a play's state; a clear is counted even while no ship is
 * in play.
 */
#include "shell/ingame/play_status.h"

#include "emulator/board/kelemu_types.h"
#include "services/data/difficulty.h"

bool PlayStatus::track(uint32_t event, uint32_t flags) {
    if (event == EXEC_STATUS_STAGE_CLEAR) countStageClear();

    if (!inPlay) {
        inPlay = controlsActive = (flags & EXEC_FLAG_IN_PLAY) != 0;
        return inPlay;
    }
    // This frame only resets: its flag word is ignored, so a ship can re-enter play in the next
    // one at the earliest.
    if (missed || stageCleared) {
        inPlay = missed = stageCleared = false;
    } else {
        missed = event == EXEC_STATUS_PLAYER_MISS;
        stageCleared = event == EXEC_STATUS_STAGE_CLEAR;
        controlsActive = !missed && !stageCleared;
    }
    return false;
}

void PlayStatus::countStageClear() {
    stageClearEvent = true;
    if (++stage == STAGE_COUNT) {
        stage = 0;
        ++lap;
    }
}
