// The ring of sound buffers between the emulator and the audio thread, and the callback that plays them.
//
// One producer, the main thread, may call everything but `onAudioReady`, which belongs to the audio thread. Neither
// ever waits for the other. Buffers are not copied: each stays untouched for as long as the ring `holds` it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

#include "platform/audio/output_stream.h"

class StreamSoundCallback final : public oboe::AudioStreamCallback {
public:
    static constexpr int CHANNEL_COUNT = 2;
    static constexpr uint32_t SLOT_COUNT = 16;
    // One less than the slots, so that a producer with a buffer for each slot always has one to fill.
    static constexpr uint32_t CAPACITY = SLOT_COUNT - 1;

    // Silent from 0 down, and full from 1 up.
    void setVolume(float volume);

    // When the ring is full the buffer is dropped.
    void push(const int16_t* samples, int32_t frames);
    // Drops all that is queued now. The callback lets go of those buffers at the start of its next run.
    void clear();

    // The frames that are still to be played.
    int32_t backlog() const;
    bool holds(const int16_t* samples) const;

    oboe::CallbackResult onAudioReady(oboe::AudioStream* stream, void* audioData, int numFrames) override;

private:
    enum class GainMode : int32_t { Silent, Full, Scaled };

    struct Slot {
        const int16_t* samples = nullptr;
        int32_t frames = 0;
    };

    // Published as one value, so that the producer never pairs one entry with the offset into another.
    struct alignas(8) ReadPosition {
        uint32_t readIndex;
        int32_t readOffset;
    };
    static_assert(std::atomic<ReadPosition>::is_always_lock_free && std::atomic<float>::is_always_lock_free);

    const Slot& slotAt(uint32_t index) const { return slots[index % SLOT_COUNT]; }
    ReadPosition nextToPlay() const;
    float sampleFactor() const;

    std::array<Slot, SLOT_COUNT> slots;
    // The indexes count entries and do not wrap with the slots: a callback that was running during `clear` may have
    // played past `dropIndex` already, and has to be able to tell.
    std::atomic<uint32_t> writeIndex = 0;
    std::atomic<uint32_t> dropIndex = 0;
    std::atomic<ReadPosition> position{{0, 0}};
    std::atomic<float> gain = 1.0F;
    std::atomic<GainMode> gainMode = GainMode::Full;
};
