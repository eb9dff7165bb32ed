// Requests to the sound processor.

#pragma once

#include "board.h"

// In the order of `cues` in sound/driver.s.
typedef enum {
    CUE_FIRST_THEME,
    CUE_SECOND_THEME,
    CUE_BOSS_THEME,
    CUE_CLEAR_FANFARE,
    CUE_GAME_OVER_TUNE,
    CUE_SHOT,
    CUE_HIT,
    CUE_BLAST,
    CUE_BIG_BLAST,
    CUE_BOMB,
    CUE_GEM,
    CUE_POWER_UP,
    CUE_ALARM,
    CUE_LAUNCH,
} Cue;

static inline void play(Cue cue) { SOUND_RAM->requests[cue] = 1; }
