#include "shell/ingame/board_sound.h"

#include "emulator/board/kelemu.h"

namespace {

// In stereo frames: below the first the emulator hurries, and from the second on it waits.
constexpr int LOW_BACKLOG = 1000;
constexpr int HIGH_BACKLOG = 4000;

}  // namespace

void BoardSound::openStream() {
    stream = std::make_unique<StreamSoundClass>();
    stream->setup();
}

int BoardSound::framesDue() {
    if (!stream->isOpened()) return 1;
    const int backlog = stream->getBufferedSoundSize();
    // Never twice in a row, so that a stalled device cannot freeze the game.
    skippedLastTick = backlog >= HIGH_BACKLOG && !skippedLastTick;
    if (skippedLastTick) return 0;
    return backlog < LOW_BACKLOG ? 2 : 1;
}

void BoardSound::handOverBuffer() { kelemu_setSoundBuffer(freeBuffer().data(), sizeof(Buffer)); }

void BoardSound::queueFrame() { queue(kelemu_getGeneratedSoundSampleCount()); }

void BoardSound::resume() {
    stream->resumeSound();
    soundBufferIndex = 0;
    freeBuffer().fill(0);
    queue(FRAMES_PER_BUFFER);
}

BoardSound::Buffer& BoardSound::freeBuffer() {
    // The next one in turn is free unless the device has stalled, and the stream never holds them all.
    while (stream->isBufferInUse(soundBuffers[soundBufferIndex].data())) advance();
    return soundBuffers[soundBufferIndex];
}

void BoardSound::queue(int frames) {
    stream->entryBuffer(reinterpret_cast<unsigned char*>(soundBuffers[soundBufferIndex].data()),
                        frames * StreamSoundClass::BYTES_PER_FRAME);
    advance();
}
