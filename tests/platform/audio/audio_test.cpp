/*
 * Checks the audio path from both ends: streams opened straight on the mixer, and files played
 * through playAudio. With a ManualOutput the test takes the place of the sound card, so sound and
 * playing time advance only when it pulls frames, and results are exact. DeviceOutput is used
 * where a real thread or a failing device matters. An output has to exist before a stream is
 * opened or a file played.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/audio/output_stream.h"
#include "platform/engine/system/audio_engine.h"
#include "tests/support/temporary_data_folder.h"

namespace engine {
namespace {

using testing::Each;

// A tenth of a second of a 1 kHz sine at half of full scale, in mono at 44.1 kHz.
const std::string TONE = HALVEX_TESTS_DIR "/platform/audio/tone.mp3";
// The length of the tone once resampled to the mixer's rate: 4800 frames at 48 kHz.
constexpr int TONE_FRAMES = audio::SAMPLE_RATE / 10;

std::vector<int16_t> pull(audio::ManualOutput& output, int frames) {
    // Filled with 1 rather than 0, so silence has to be written by the output to be seen.
    std::vector<int16_t> samples(frames * audio::CHANNELS, 1);
    output.pull(samples);
    return samples;
}

struct SteadyStream : oboe::AudioStreamCallback {
    explicit SteadyStream(int16_t sample, int rate = 48000) : level(sample) {
        // A refused format leaves stream null, which the tests use to see whether opening worked.
        oboe::AudioStreamBuilder{.channelCount = 2, .sampleRate = rate, .callback = this}.openManagedStream(stream);
    }

    oboe::CallbackResult onAudioReady(oboe::AudioStream*, void* audioData, int numFrames) override {
        std::fill_n(static_cast<int16_t*>(audioData), numFrames * 2, level);
        called = true;
        called.notify_one();
        return result;
    }

    int16_t level;
    oboe::CallbackResult result = oboe::CallbackResult::Continue;
    std::atomic<bool> called = false;
    // Declared last and so destroyed first, while the fields that the callback uses still exist.
    std::unique_ptr<oboe::AudioStream> stream;
};

TEST(OutputStream, StartedStreamsAreSummedAndClipped) {
    audio::ManualOutput output;
    SteadyStream low{-20'000}, lower{-30'000};
    EXPECT_THAT(pull(output, 10), Each(0));
    low.stream->requestStart();
    // A second start must not add the stream twice, or the sum would be -40,000 and clip.
    low.stream->requestStart();
    EXPECT_THAT(pull(output, 2500), Each(-20'000));
    lower.stream->requestStart();
    // -20,000 and -30,000 make -50,000, which is held at the lowest 16-bit value instead of
    // wrapping round.
    EXPECT_THAT(pull(output, 10), Each(-32'768));
    low.stream->requestStop();
    EXPECT_THAT(pull(output, 10), Each(-30'000));

    // The callback asks to stop during the next pull, so silence is expected from the one after
    // it. A closed stream must not start again either.
    lower.result = oboe::CallbackResult::Stop;
    pull(output, 10);
    low.stream->close();
    low.stream->requestStart();
    EXPECT_THAT(pull(output, 10), Each(0));
}

TEST(OutputStream, OpensOnlyInTheMixersForm) {
    audio::ManualOutput output;
    EXPECT_FALSE(SteadyStream(1, 44100).stream);
}

TEST(SoundDevice, PullsTheStreamsOnItsOwnThread) {
    setenv("SDL_AUDIODRIVER", "dummy", true);
    const audio::DeviceOutput device;
    SteadyStream steady{1};
    ASSERT_TRUE(steady.stream);
    steady.stream->requestStart();
    // Blocks until the callback has run on the device's thread; if it never runs, the test hangs
    // rather than fails.
    steady.called.wait(false);
}

TEST(SoundDevice, WithoutOneNothingOpensOrPlays) {
    setenv("SDL_AUDIODRIVER", "none", true);
    const audio::DeviceOutput device;
    EXPECT_FALSE(SteadyStream{1}.stream);
    EXPECT_EQ(playAudio(TONE, false, 1), NO_AUDIO_ID);
}

TEST(AudioEngine, PlaysAFileOnceAtItsPitchAndTheGivenVolume) {
    audio::ManualOutput output;
    const AudioId id = playAudio(TONE, false, 0.5F);
    pull(output, 960);

    // 50 whole periods, in both channels.
    const std::vector<int16_t> samples = pull(output, 2400);
    int rises = 0;
    for (size_t i = 2; i < samples.size(); i += 2) {
        ASSERT_EQ(samples[i], samples[i + 1]);
        // Counts upward zero crossings in the left channel. Where the window falls within a period
        // can add or lose one, hence the tolerance of 1.
        rises += samples[i - 2] < 0 && samples[i] >= 0;
    }
    EXPECT_NEAR(rises, 50, 1);
    // Half of full scale at a volume of 0.5 is a quarter, so the peak should be near 8192.
    EXPECT_NEAR(*std::max_element(samples.begin(), samples.end()), 32768 / 4, 600);

    // Stops 50 frames short of the end, so the next 100 run past it and the id is forgotten.
    pull(output, TONE_FRAMES - 960 - 2400 - 50);
    EXPECT_EQ(audioState(id), AudioState::Playing);
    pull(output, 100);
    EXPECT_EQ(audioState(id), AudioState::Unknown);
    EXPECT_THAT(pull(output, 10), Each(0));
}

TEST(AudioEngine, LoopsAndStopsById) {
    audio::ManualOutput output;
    const AudioId looped = playAudio(TONE, true, 1), loopedLater = playAudio(TONE, false, 1),
                  unlooped = playAudio(TONE, true, 1);
    setAudioLoop(loopedLater, true);
    setAudioLoop(unlooped, false);
    // Three lengths of the file: a sound that does not loop has ended long before.
    pull(output, 3 * TONE_FRAMES);
    EXPECT_EQ(audioState(looped), AudioState::Playing);
    EXPECT_EQ(audioState(unlooped), AudioState::Unknown);

    stopAudio(NO_AUDIO_ID);
    stopAudio(looped);
    EXPECT_EQ(audioState(looped), AudioState::Unknown);
    EXPECT_EQ(audioState(loopedLater), AudioState::Playing);
    stopAllAudio();
    EXPECT_THAT(pull(output, 100), Each(0));
}

TEST(AudioEngine, AFileThatCannotBePlayedIsLoggedWithItsName) {
    audio::ManualOutput output;
    const TemporaryDataFolder folder;
    for (const std::string& path : {folder.path("missing.mp3"), folder.write("empty.mp3", ""),
                                    folder.write("text.mp3", std::string(5000, 'x'))}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(playAudio(path, true, 1), NO_AUDIO_ID);
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr(path));
    }
}

}  // namespace
}  // namespace engine
