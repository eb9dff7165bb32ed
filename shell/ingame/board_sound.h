// Carries the board's sound to the output stream: the buffers that the board fills in turn, and the pace at which the
// stream wants them. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "shell/audio/stream_sound.h"

class BoardSound {
public:
    BoardSound() { openStream(); }

    // Replaces the stream with a new one at full volume.
    void openStream();
    StreamSoundClass& getStream() const { return *stream; }

    // The emulated frames to run in this display frame. The board runs at 54.9 Hz and the display at 60 Hz, and it is
    // the sound device's clock that decides between them.
    int framesDue();

    // Gives the board a buffer that the audio thread is not reading.
    void handOverBuffer();
    // Queues what the last frame wrote into it.
    void queueFrame();
    // Ends a pause, with a buffer of silence as a head start.
    void resume();

private:
    static constexpr int FRAMES_PER_BUFFER = 874;
    using Buffer = std::array<int16_t, FRAMES_PER_BUFFER * StreamSoundCallback::CHANNEL_COUNT>;

    Buffer& freeBuffer();
    void queue(int frames);
    void advance() { soundBufferIndex = (soundBufferIndex + 1) % soundBuffers.size(); }

    // Before the stream, which reads them until it is closed.
    std::array<Buffer, StreamSoundCallback::SLOT_COUNT> soundBuffers{};
    size_t soundBufferIndex = 0;
    std::unique_ptr<StreamSoundClass> stream;
    bool skippedLastTick = false;
};
