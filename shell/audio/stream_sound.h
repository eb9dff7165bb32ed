// The output stream that plays the board's sound, one buffer for each emulated frame. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "shell/audio/stream_sound_callback.h"

class StreamSoundClass {
public:
    static constexpr int BYTES_PER_FRAME = StreamSoundCallback::CHANNEL_COUNT * sizeof(int16_t);

    // Opens the stream. If that fails, buffers are still queued but never played.
    void setup();
    bool isOpened() const { return stream != nullptr; }

    // From 0 to 1.
    void setMasterVolume(float masterVolume) { callback.setVolume(masterVolume); }

    // Queues 48 kHz stereo frames of 16-bit samples, ends a pause and starts the stream. A buffer that finds the queue
    // full is dropped.
    void entryBuffer(unsigned char* data, int bytes);
    // The buffer must not be written yet: the audio thread may be reading it, even after the queue has been emptied.
    bool isBufferInUse(const int16_t* samples) const { return callback.holds(samples); }
    // The stereo frames queued and not yet played.
    int getBufferedSoundSize() const { return paused ? 0 : callback.backlog(); }

    // Empties the queue. The stream runs on and plays silence.
    void pauseSound();
    void resumeSound();
    // Mutes and stops the stream, which stays open.
    void toBackgroundProcess();

private:
    // Before the stream, which calls it until it is closed.
    StreamSoundCallback callback;
    std::unique_ptr<oboe::AudioStream> stream;
    bool started = false;
    bool paused = false;
};
