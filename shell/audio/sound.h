// Plays the menus' tunes and the button effects, as far as the player's sound setting allows. The board's own sound
// does not pass through here. Main thread only.
#pragma once

#include <cstdint>

#include "platform/engine/system/audio_engine.h"

class Sound {
public:
    enum BGM : int32_t { BGM_NONE = 0, BGM_MENU = 1, BGM_CONTINUE = 2 };
    enum SE : int32_t { SE_PRESS = 1, SE_CONTINUE_OK = 2 };

    static Sound& instance();

    // The stored setting, read afresh. Every switch of it goes through `enable` and `disable`, so that a tune held back
    // by one is brought back by the other.
    bool isEnable() const;
    // Both store the setting at once. The current tune is kept, and starts over when sound comes back.
    void enable();
    void disable();

    // A tune that is still playing is not restarted, and one asked for while silenced waits for `resume`. BGM_NONE
    // stops the tune.
    void playBGM(BGM bgm, bool loop);
    // Effects play even while suspended.
    void playSE(SE se);
    // Also forgets the current tune.
    void stopAll();

    // For the time that an advertisement is on screen.
    void suspend();
    void resume();

private:
    void startTune();
    void forgetTune();

    BGM tune = BGM_NONE;
    engine::AudioId tuneId = engine::NO_AUDIO_ID;
    float effectVolume = 1.0F;
    float tuneVolume = 0.5F;
    bool looping = false;
    bool suspended = false;
};
