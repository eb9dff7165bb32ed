/*
 * Plays one tune at a time beside short effects, and remembers the tune while it cannot be heard.
 * `tune` is what should play and `tuneId` is what the engine plays, so a tune without an id is one
 * held back. `suspend` drops the id and keeps the tune, and `resume` starts it again from the
 * beginning. The sound setting uses the same pair.
 */
#include "shell/audio/sound.h"

#include <map>

#include "services/data/repositories.h"

namespace {

const std::map<Sound::BGM, const char*> TUNES{
    {Sound::BGM_MENU, "audio/bgm_menu.mp3"},
    {Sound::BGM_CONTINUE, "audio/bgm_continue.mp3"},
};

const std::map<Sound::SE, const char*> EFFECTS{
    {Sound::SE_PRESS, "audio/press.mp3"},
    {Sound::SE_CONTINUE_OK, "audio/continue_ok.mp3"},
};

}  // namespace

Sound& Sound::instance() {
    static Sound sound;
    return sound;
}

bool Sound::isEnable() const { return GameSettingRepository{}.load()->sound(); }

void Sound::enable() {
    GameSettingRepository{}.update([](GameSetting& setting) { setting.soundEnable(); });
    resume();
}

void Sound::disable() {
    GameSettingRepository{}.update([](GameSetting& setting) { setting.soundDisable(); });
    suspend();
}

void Sound::playBGM(BGM bgm, bool loop) {
    // The request is stored even if it is BGM_NONE, so `resume` starts the latest tune asked for,
    // or none.
    if (!isEnable() || suspended) {
        tune = bgm;
        looping = loop;
        return;
    }
    // A tune that the engine no longer knows is forgotten, so asking for it again counts as a
    // change and starts it.
    if (engine::audioState(tuneId) == engine::AudioState::Unknown) forgetTune();

    if (bgm == BGM_NONE) {
        engine::stopAudio(tuneId);
        forgetTune();
        return;
    }
    if (bgm != tune) {
        engine::stopAudio(tuneId);
        tune = bgm;
        // Every new tune starts unlooped, and the check below then turns looping on if it was
        // asked for. For the same tune just the loop changes, without a restart.
        looping = false;
        startTune();
    }
    if (loop != looping) {
        engine::setAudioLoop(tuneId, loop);
        looping = loop;
    }
}

void Sound::playSE(SE se) {
    if (isEnable()) engine::playAudio(EFFECTS.at(se), false, effectVolume);
}

void Sound::stopAll() {
    // This cuts off effects as well as the tune.
    engine::stopAllAudio();
    tune = BGM_NONE;
    tuneId = engine::NO_AUDIO_ID;
}

void Sound::suspend() {
    engine::stopAllAudio();
    tuneId = engine::NO_AUDIO_ID;
    suspended = true;
}

void Sound::resume() {
    suspended = false;
    // The check of the id keeps a tune that is already playing from being started twice.
    if (isEnable() && tune != BGM_NONE && tuneId == engine::NO_AUDIO_ID) startTune();
}

// `tune` must not be BGM_NONE, which has no entry, so `at` would throw.
void Sound::startTune() { tuneId = engine::playAudio(TUNES.at(tune), looping, tuneVolume); }

void Sound::forgetTune() {
    tune = BGM_NONE;
    tuneId = engine::NO_AUDIO_ID;
    looping = false;
}
