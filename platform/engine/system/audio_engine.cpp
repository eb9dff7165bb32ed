/*
 * Plays MP3 assets as voices, each of which feeds decoded samples to the mixer through render.
 * playAudio drops the voices that have ended, fetches the decoded samples and files a new voice
 * under a fresh id; the other calls find their voice by that id. A voice only marks its own end,
 * and stays in the map until a later playAudio or a stop removes it.
 */
#include "platform/engine/system/audio_engine.h"

#include <algorithm>
#include <atomic>
#include <map>

#include "platform/audio/mixer.h"
#include "platform/audio/mp3.h"
#include "platform/engine/base/file_utils.h"
#include "platform/engine/base/log.h"

namespace engine {
namespace {

// One playing of a sound, which must not be empty.
class Voice final : private audio::Source {
public:
    Voice(std::span<const int16_t> samples, bool loop, float volume)
        : looping(loop), sound(samples), gain(std::clamp(volume, 0.0F, 1.0F)) {
        // Comes last, when every member is set, because render may be called from here on.
        audio::addSource(*this);
    }
    ~Voice() { audio::removeSource(*this); }

    std::atomic<bool> looping;
    std::atomic<bool> ended = false;

private:
    void render(std::span<int16_t> samples) override {
        for (int16_t& sample : samples) {
            if (position == sound.size()) {
                sample = 0;
                continue;
            }
            sample = static_cast<int16_t>(sound[position++] * gain);
            // Wraps at once, so a looping voice never finishes a call at the end and is not marked
            // as ended. Three samples looped into a buffer of five give 0, 1, 2, 0, 1 and leave
            // the position at 2.
            if (position == sound.size() && looping) position = 0;
        }
        ended = position == sound.size();
    }

    const std::span<const int16_t> sound;
    const float gain;
    size_t position = 0;
};

struct Player {
    // The game has only a few sounds, so each is decoded once and kept. One that cannot be played is kept empty.
    std::map<std::string, std::vector<int16_t>> sounds;
    // Voices hold spans into the sounds above, so they are declared after them and destroyed
    // first. A map never moves its elements, which keeps both the spans and the voices' addresses
    // valid.
    std::map<AudioId, Voice> voices;
    AudioId nextId = 0;
};

Player& player() {
    static Player instance;
    return instance;
}

std::span<const int16_t> decodedSound(const std::string& name) {
    const auto [sound, isNew] = player().sounds.try_emplace(name);
    if (!isNew) return sound->second;
    if (const std::optional<Bytes> file = readFile(name)) {
        sound->second = audio::decodeMp3(*file);
        if (sound->second.empty()) logError("audio", name + " is damaged: it holds no MP3 sound");
    }
    return sound->second;
}

Voice* findVoice(AudioId id) {
    const auto found = player().voices.find(id);
    return found == player().voices.end() || found->second.ended ? nullptr : &found->second;
}

}  // namespace

AudioId playAudio(const std::string& name, bool loop, float volume) {
    std::erase_if(player().voices, [](const auto& entry) { return entry.second.ended.load(); });
    if (!audio::isOutputOpen()) return NO_AUDIO_ID;
    const std::span<const int16_t> sound = decodedSound(name);
    if (sound.empty()) return NO_AUDIO_ID;

    const AudioId id = player().nextId++;
    player().voices.try_emplace(id, sound, loop, volume);
    return id;
}

void stopAudio(AudioId id) { player().voices.erase(id); }

void setAudioLoop(AudioId id, bool loop) {
    if (Voice* voice = findVoice(id)) voice->looping = loop;
}

void stopAllAudio() { player().voices.clear(); }

AudioState audioState(AudioId id) { return findVoice(id) ? AudioState::Playing : AudioState::Unknown; }

}  // namespace engine
