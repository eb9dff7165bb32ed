/*
 * Checks Sound by what is heard: the samples that the mixer hands to a manual output are compared
 * with the opening of a tune recorded beforehand. Every listen() moves the output on by half a
 * second, so the number and order of these calls are part of a test. Silence is recognised by
 * zeros in such a stretch.
 */
#include "shell/audio/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/engine/base/file_utils.h"
#include "tests/support/fresh_services.h"
#include "tests/support/temporary_data_folder.h"

namespace {

using Samples = std::vector<int16_t>;

class SoundTest : public testing::Test {
protected:
    // The members are built before this body runs, so the data folder and the output are in place
    // when the services restart. The search path has to be added before the reference is recorded.
    SoundTest() {
        restartServices();
        engine::addSearchPath("res");
        menuTune = opening("audio/bgm_menu.mp3", 0.5F);
    }
    ~SoundTest() override { engine::stopAllAudio(); }

    // The next half second.
    Samples listen() {
        // Half the rate is a number of frames, and each frame holds one sample for each channel.
        Samples samples(audio::SAMPLE_RATE / 2 * audio::CHANNELS);
        output.pull(samples);
        return samples;
    }

    Samples opening(const char* path, float volume) {
        // The comparisons are exact, so the volume must be the one that Sound plays at: 0.5 for
        // the menu tune and 1.0 for the press effect.
        engine::playAudio(path, false, volume);
        const Samples samples = listen();
        engine::stopAllAudio();
        return samples;
    }

    // This uses up half a second of output, as listen() does.
    bool isSilent() { return std::ranges::all_of(listen(), std::logical_not{}); }

    bool endsWithinAMinute() {
        // 120 halves make the minute, and the stretch after it has to be silent. A looped tune
        // fails that.
        for (int half = 0; half < 120; ++half) listen();
        return isSilent();
    }

    TemporaryDataFolder dataFolder;
    audio::ManualOutput output;
    Sound sound;
    Samples menuTune;
};

TEST_F(SoundTest, ATuneIsRestartedOnlyOnceItHasEnded) {
    sound.playBGM(Sound::BGM_MENU, false);
    EXPECT_TRUE(listen() == menuTune);
    sound.playBGM(Sound::BGM_MENU, false);
    // Asked for again while it plays, the tune must run on. The samples differ from the opening,
    // and the next line rules out that it has merely stopped.
    EXPECT_FALSE(listen() == menuTune);
    EXPECT_FALSE(isSilent());

    ASSERT_TRUE(endsWithinAMinute());
    sound.playBGM(Sound::BGM_MENU, false);
    EXPECT_TRUE(listen() == menuTune);
}

TEST_F(SoundTest, ATuneCanBeLoopedReplacedAndStopped) {
    sound.playBGM(Sound::BGM_CONTINUE, false);
    sound.playBGM(Sound::BGM_MENU, false);
    EXPECT_TRUE(listen() == menuTune);

    // The tune is still playing unlooped here, so the request must turn looping on for a tune that
    // is already under way.
    sound.playBGM(Sound::BGM_MENU, true);
    EXPECT_FALSE(endsWithinAMinute());
    sound.playBGM(Sound::BGM_NONE, false);
    EXPECT_TRUE(isSilent());
}

TEST_F(SoundTest, SwitchedOffItPlaysNothingButRemembersTheTune) {
    sound.playBGM(Sound::BGM_CONTINUE, false);
    sound.disable();
    EXPECT_FALSE(GameSettingRepository{}.load()->sound());
    sound.playBGM(Sound::BGM_MENU, false);
    sound.playSE(Sound::SE_PRESS);
    // Resuming must not get round the switch.
    sound.resume();
    EXPECT_TRUE(isSilent());

    // Sound comes back with the tune asked for last, though that request was made while it was
    // switched off, and plays it from the start.
    sound.enable();
    EXPECT_TRUE(GameSettingRepository{}.load()->sound());
    EXPECT_TRUE(listen() == menuTune);
}

TEST_F(SoundTest, AnAdvertisementThatComesAndGoesWhileSwitchedOffBringsNothingBack) {
    sound.disable();
    sound.suspend();
    sound.resume();
    sound.playBGM(Sound::BGM_MENU, false);
    sound.playSE(Sound::SE_PRESS);
    EXPECT_TRUE(isSilent());
}

TEST_F(SoundTest, SuspendingHoldsBackTunesButNotEffects) {
    // Recorded before any tune is started, because opening() ends by stopping all audio.
    const Samples press = opening("audio/press.mp3", 1.0F);
    sound.playBGM(Sound::BGM_CONTINUE, false);
    sound.suspend();
    sound.playBGM(Sound::BGM_MENU, false);
    sound.playSE(Sound::SE_PRESS);
    // Equality with the bare effect also shows that no tune is mixed in under it.
    EXPECT_TRUE(listen() == press);

    sound.resume();
    EXPECT_TRUE(listen() == menuTune);

    // stopAll() forgets the tune as well, which leaves resume() nothing to start.
    sound.stopAll();
    sound.resume();
    EXPECT_TRUE(isSilent());
}

}  // namespace
