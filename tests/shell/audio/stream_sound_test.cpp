/*
 * Checks the ring of sample buffers that feeds the audio output. Most tests queue short buffers
 * through StreamSoundClass and pull frames from a manual output on the same thread, so each step
 * is exact. The last test works on StreamSoundCallback directly, with one thread filling and
 * another draining. Samples are 16-bit stereo and leave at 1.5 times their value at full volume,
 * which is why 2 is heard as 3.
 */
#include "shell/audio/stream_sound.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <list>
#include <thread>
#include <vector>

#include "platform/audio/mixer.h"

namespace {

using Samples = std::vector<int16_t>;
using testing::Each;
using testing::ElementsAre;

class StreamSoundTest : public testing::Test {
protected:
    StreamSoundTest() { stream.setup(); }

    // The stream works on the caller's memory, so the fixture keeps each buffer until the test
    // ends. The length is passed in bytes: six samples are 12 bytes, or three stereo frames. The
    // returned pointer lets a test ask whether that buffer is still in use.
    const int16_t* queue(Samples samples) {
        Samples& kept = buffers.emplace_back(std::move(samples));
        stream.entryBuffer(reinterpret_cast<unsigned char*>(kept.data()), static_cast<int>(kept.size() * 2));
        return kept.data();
    }

    Samples play(int frames) {
        // Filled with 99 beforehand, so that samples the stream fails to write are not taken for
        // silence.
        Samples samples(frames * 2, 99);
        output.pull(samples);
        return samples;
    }

    // The stream is declared last and so destroyed first, while the buffers it may point to still
    // exist.
    audio::ManualOutput output;
    std::list<Samples> buffers;
    StreamSoundClass stream;
};

TEST_F(StreamSoundTest, ScalesByTheVolumeAndClips) {
    // At half volume the factor is 1.5 * (1 - log2(1.5)) = 0.62256.
    const std::pair<float, Samples> cases[]{
        {1.0F, {1501, -1501, 32767, -32768}},
        {7.0F, {1501, -1501, 32767, -32768}},
        {0.5F, {623, -623, 18676, -18676}},
        {0.0F, {0, 0, 0, 0}},
        {-1.0F, {0, 0, 0, 0}},
    };
    for (const auto& [volume, expected] : cases) {
        stream.setMasterVolume(volume);
        queue({1001, -1001, 30000, -30000});
        EXPECT_EQ(play(2), expected) << "volume " << volume;
    }
}

TEST_F(StreamSoundTest, PlaysEntriesWithoutGapsAndThenSilence) {
    queue({2, 4, 6, 8, 10, 12});
    queue({14, 16});
    // The backlog counts frames, here three and one.
    EXPECT_EQ(stream.getBufferedSoundSize(), 4);
    EXPECT_THAT(play(2), ElementsAre(3, 6, 9, 12));
    EXPECT_EQ(stream.getBufferedSoundSize(), 2);
    // This pull crosses from the first buffer into the second: 10 and 12 give 15 and 18, then 14
    // and 16 give 21 and 24. The third frame finds the ring empty and is silent.
    EXPECT_THAT(play(3), ElementsAre(15, 18, 21, 24, 0, 0));
    EXPECT_EQ(stream.getBufferedSoundSize(), 0);

    queue({18, 20});
    EXPECT_THAT(play(1), ElementsAre(27, 30));
}

TEST_F(StreamSoundTest, APauseDropsWhatWasQueuedBeforeItAndNothingElse) {
    const int16_t* old = queue({2, 2, 4, 4, 6, 6});
    play(1);
    // Resuming without a pause before it must drop nothing.
    stream.resumeSound();
    EXPECT_EQ(stream.getBufferedSoundSize(), 2);

    stream.pauseSound();
    EXPECT_EQ(stream.getBufferedSoundSize(), 0);
    queue({8, 8, 10, 10});
    EXPECT_EQ(stream.getBufferedSoundSize(), 2);
    // The pause empties the backlog at once, but the old buffer counts as in use until the output
    // has next pulled. Refilling it before then would be too early.
    EXPECT_TRUE(stream.isBufferInUse(old));
    EXPECT_THAT(play(1), Each(12));
    EXPECT_FALSE(stream.isBufferInUse(old));
    EXPECT_THAT(play(1), Each(15));
}

TEST_F(StreamSoundTest, AFullRingDropsTheNewEntry) {
    for (int entry = 0; entry < 15; ++entry) queue({2, 2});
    // The ring takes 15 entries. The sixteenth is refused, so its buffer is free at once and its
    // samples are not heard.
    EXPECT_FALSE(stream.isBufferInUse(queue({100, 100})));
    EXPECT_EQ(stream.getBufferedSoundSize(), 15);
    EXPECT_THAT(play(15), Each(3));
    EXPECT_THAT(play(1), Each(0));
}

TEST_F(StreamSoundTest, InTheBackgroundItStopsAndStaysMute) {
    queue({2, 2});
    stream.toBackgroundProcess();
    play(1);
    stream.pauseSound();
    // The queued frame is still there: in the background the output took nothing and the pause
    // cleared nothing.
    EXPECT_EQ(stream.getBufferedSoundSize(), 1);

    queue({2, 2});
    // With a further entry the ring drains again, but what comes out is zeros.
    EXPECT_THAT(play(2), Each(0));
    EXPECT_EQ(stream.getBufferedSoundSize(), 0);
}

// Each buffer is filled with its serial number, so a replayed or overwritten one makes the output go backwards.
TEST(StreamSoundThreads, AConsumerThreadHearsBuffersWholeAndInOrder) {
    // The last buffer holds 20000 and is heard as 30000, which still fits 16 bits. A LAST above
    // 10922 would be clipped and the consumer would wait for a value that never comes.
    constexpr int16_t LAST = 10000;
    // Buffers of 7 frames against pulls of 5 make the pulls end at varying places within a buffer.
    constexpr int FRAMES = 7;
    StreamSoundCallback ring;
    std::atomic<bool> inOrder = true;
    std::thread consumer([&] {
        for (int latest = 0; latest != LAST * 3;) {
            std::array<int16_t, 2 * 5> samples;
            ring.onAudioReady(nullptr, samples.data(), 5);
            for (const int sample : samples) {
                // exchange() stores the new sample and returns the one before it. Equal values
                // belong to the same buffer, and zeros are gaps, so both are passed over.
                if (sample != 0 && sample < std::exchange(latest, sample)) inOrder = false;
            }
            if (samples.back() == 0) std::this_thread::yield();
        }
    });

    std::array<std::array<int16_t, 2 * FRAMES>, StreamSoundCallback::CAPACITY> buffers{};
    for (int16_t serial = 1; serial <= LAST; ++serial) {
        // The buffers are used in turn, and one is refilled only after the ring has let go of it;
        // otherwise the consumer could hear it half overwritten. At most CAPACITY - 1 others can
        // then be waiting.
        auto& buffer = buffers[serial % buffers.size()];
        while (ring.holds(buffer.data())) std::this_thread::yield();
        buffer.fill(static_cast<int16_t>(serial * 2));
        // Clearing comes before the push, so the new buffer itself survives, the last one
        // included, on which the consumer's loop depends.
        if (serial % 37 == 0) ring.clear();
        ring.push(buffer.data(), FRAMES);
        // Read while the consumer is at work, the backlog must still stay between 0 and 15 * 7 =
        // 105 frames.
        const int backlog = ring.backlog();
        EXPECT_TRUE(backlog >= 0 && backlog <= 15 * FRAMES) << backlog;
    }
    consumer.join();
    EXPECT_TRUE(inOrder);
}

}  // namespace
