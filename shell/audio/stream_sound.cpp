/*
 * Opens the output stream, feeds it through the callback's ring and starts it with the first
 * buffer. `started` is set just where a stream exists, so the other methods may use the stream
 * once it is true.
 */
#include "shell/audio/stream_sound.h"

namespace {

constexpr int SAMPLE_RATE = 48000;

}  // namespace

void StreamSoundClass::setup() {
    const oboe::AudioStreamBuilder builder{
        .channelCount = StreamSoundCallback::CHANNEL_COUNT,
        .sampleRate = SAMPLE_RATE,
        .format = oboe::SampleFormat::Int16,
        .direction = oboe::Direction::Output,
        .performance = oboe::Performance::LowLatency,
        .sharing = oboe::Sharing::Shared,
        .usage = oboe::Usage::Game,
        .content = oboe::Content::Music,
        .callback = &callback,
    };
    builder.openManagedStream(stream);
    started = false;
}

void StreamSoundClass::entryBuffer(unsigned char* data, int bytes) {
    // Has to come before the push, because ending a pause empties the queue and would drop this
    // buffer too.
    resumeSound();
    // A frame is 4 bytes, so 3200 bytes are 800 frames, a sixtieth of a second.
    callback.push(reinterpret_cast<const int16_t*>(data), bytes / BYTES_PER_FRAME);
    if (stream && !started) {
        stream->requestStart();
        started = true;
    }
}

void StreamSoundClass::pauseSound() {
    if (!started || paused) return;
    callback.clear();
    paused = true;
}

void StreamSoundClass::resumeSound() {
    if (!paused) return;
    callback.clear();
    paused = false;
}

void StreamSoundClass::toBackgroundProcess() {
    setMasterVolume(0);
    if (!started) return;
    stream->requestStop();
    // Lets the next buffer start the stream again. The volume stays 0 until it is set anew.
    started = false;
}
