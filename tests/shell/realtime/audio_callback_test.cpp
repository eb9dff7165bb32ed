// What the audio thread must never do. The linker sends this program's mutex locks through the counter below.
#include <gtest/gtest.h>
#include <pthread.h>

#include <array>
#include <mutex>

#include "shell/audio/stream_sound_callback.h"
#include "tests/support/heap_use.h"

namespace {

int locksTaken = 0;

}  // namespace

extern "C" int __real_pthread_mutex_lock(pthread_mutex_t* mutex);

extern "C" int __wrap_pthread_mutex_lock(pthread_mutex_t* mutex) {
    ++locksTaken;
    return __real_pthread_mutex_lock(mutex);
}

namespace {

TEST(AudioCallback, NeitherItNorItsProducerLocksOrAllocates) {
    constexpr int BUFFER_FRAMES = 874;
    constexpr int REQUEST_FRAMES = 1000;
    std::array<int16_t, 2 * BUFFER_FRAMES> buffer;
    buffer.fill(30000);
    std::array<int16_t, 2 * REQUEST_FRAMES> output;
    StreamSoundCallback ring;
    heapUse = {};
    locksTaken = 0;

    // At each gain mode: a ring that overflows, one that has been emptied, and one that runs dry.
    for (const float volume : {0.0F, 0.5F, 1.0F}) {
        ring.setVolume(volume);
        for (int entry = 0; entry < 20; ++entry) ring.push(buffer.data(), BUFFER_FRAMES);
        ring.onAudioReady(nullptr, output.data(), REQUEST_FRAMES);
        ring.clear();
        ring.push(buffer.data(), BUFFER_FRAMES);
        ring.onAudioReady(nullptr, output.data(), REQUEST_FRAMES);
    }
    EXPECT_EQ(heapUse.allocations, 0U);
    EXPECT_EQ(locksTaken, 0);
    EXPECT_EQ(output.front(), INT16_MAX);
    EXPECT_EQ(output.back(), 0);

    std::mutex mutex;
    const std::lock_guard lock{mutex};
    EXPECT_EQ(locksTaken, 1) << "locks go uncounted";
}

}  // namespace
