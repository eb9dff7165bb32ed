/*
 * Passes sound buffers from the main thread to the audio thread without locks. `push` fills a slot
 * and advances `writeIndex`, and `onAudioReady` plays from `position` up to it. `clear` just moves
 * `dropIndex`, because `position` is written by the audio thread alone. The volume travels
 * separately, as a mode and a gain.
 */
#include "shell/audio/stream_sound_callback.h"

#include <algorithm>
#include <cmath>

namespace {

// The board's output is quiet beside the menus' tunes.
constexpr float FULL_VOLUME_FACTOR = 1.5F;

void amplify(const int16_t* source, std::span<int16_t> target, float factor) {
    for (int16_t& sample : target) {
        const auto scaled = static_cast<int32_t>(*source++ * factor);
        // Amplified samples can leave the 16-bit range: 30000 * 1.5 is 45000, which is held at
        // 32767 instead of wrapping to a negative value.
        sample = static_cast<int16_t>(std::clamp<int32_t>(scaled, INT16_MIN, INT16_MAX));
    }
}

}  // namespace

void StreamSoundCallback::setVolume(float volume) {
    const GainMode mode = volume >= 1 ? GainMode::Full : volume > 0 ? GainMode::Scaled : GainMode::Silent;
    // The gain first, and only one that is on the curve: the callback may pair it with the mode before.
    if (mode == GainMode::Scaled) gain = 1 - std::log2(2 - volume);
    gainMode = mode;
}

float StreamSoundCallback::sampleFactor() const {
    switch (gainMode) {
        case GainMode::Silent: return 0;
        case GainMode::Full: return FULL_VOLUME_FACTOR;
        case GainMode::Scaled: break;
    }
    return FULL_VOLUME_FACTOR * gain;
}

void StreamSoundCallback::push(const int16_t* samples, int32_t frames) {
    const uint32_t index = writeIndex;
    // Measured from `position`, not `dropIndex`: cleared slots stay taken until the callback has
    // moved past them. The unsigned difference stays right when the indexes wrap.
    if (frames < 1 || index - position.load().readIndex >= CAPACITY) return;
    slots[index % SLOT_COUNT] = {samples, frames};
    // Advanced after the slot is filled, so the callback never sees an entry that is not ready.
    writeIndex = index + 1;
}

void StreamSoundCallback::clear() { dropIndex = writeIndex.load(); }

int32_t StreamSoundCallback::backlog() const {
    const ReadPosition next = nextToPlay();
    // Starts below zero to take off what has been played of the first entry: 200 frames into the
    // first of two 800-frame buffers leaves 1400.
    int32_t frames = -next.readOffset;
    for (uint32_t index = next.readIndex; index != writeIndex; ++index) frames += slotAt(index).frames;
    return frames;
}

bool StreamSoundCallback::holds(const int16_t* samples) const {
    // Starts at `position` even after a `clear`, since a running callback may still be reading a
    // dropped buffer.
    for (uint32_t index = position.load().readIndex; index != writeIndex; ++index) {
        if (slotAt(index).samples == samples) return true;
    }
    return false;
}

StreamSoundCallback::ReadPosition StreamSoundCallback::nextToPlay() const {
    const ReadPosition reached = position;
    const uint32_t firstKept = dropIndex;
    // The signed difference orders the indexes even across a wrap. With a drop at 5 and the reader
    // at 7 it is -2, so the reader keeps its place and offset.
    return static_cast<int32_t>(firstKept - reached.readIndex) > 0 ? ReadPosition{firstKept, 0} : reached;
}

oboe::CallbackResult StreamSoundCallback::onAudioReady(oboe::AudioStream*, void* audioData, int numFrames) {
    std::span output{static_cast<int16_t*>(audioData), static_cast<size_t>(std::max(numFrames, 0)) * CHANNEL_COUNT};
    const float factor = sampleFactor();
    auto [readIndex, readOffset] = nextToPlay();

    while (!output.empty() && readIndex != writeIndex) {
        const Slot& slot = slotAt(readIndex);
        // Takes what the output can hold or what is left of the entry, whichever is less. A run of
        // 480 frames with 300 left in the entry plays those and then 180 of the next.
        const int32_t frames = std::min(static_cast<int32_t>(output.size() / CHANNEL_COUNT), slot.frames - readOffset);
        amplify(slot.samples + readOffset * CHANNEL_COUNT, output.first(frames * CHANNEL_COUNT), factor);
        output = output.subspan(frames * CHANNEL_COUNT);
        readOffset += frames;
        if (readOffset == slot.frames) {
            ++readIndex;
            readOffset = 0;
        }
    }
    // Published after the samples have been read, because this is what frees the slots and buffers
    // for the main thread. Any earlier, they could be overwritten while still playing.
    position = {readIndex, readOffset};

    // When the ring runs dry, the rest of the output must be silence, not whatever the memory
    // held.
    std::fill(output.begin(), output.end(), 0);
    return oboe::CallbackResult::Continue;
}
