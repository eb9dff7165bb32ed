// Plays MP3 assets, tunes and effects alike, through the mixer. Main thread only.
#pragma once

#include <string>

namespace engine {

using AudioId = int;
constexpr AudioId NO_AUDIO_ID = -1;

enum class AudioState { Unknown = -1, Playing = 1 };

// The volume runs from 0 to 1. Gives NO_AUDIO_ID when there is no sound output, or when the file cannot be played,
// which is logged. No id is handed out twice.
AudioId playAudio(const std::string& name, bool loop, float volume);

// These two ignore an id that is not playing.
void stopAudio(AudioId id);
void setAudioLoop(AudioId id, bool loop);

void stopAllAudio();

// Unknown for a sound that has ended or was stopped, and for an id that was never handed out.
AudioState audioState(AudioId id);

}  // namespace engine
