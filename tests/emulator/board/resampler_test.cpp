/*
 * Checks how float samples become 16-bit stereo frames, looking at the left channel only.
 */
#include "emulator/board/resampler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> resample(const std::vector<float>& samples, float outputFrames) {
    std::vector<uint8_t> output(4096);
    std::vector<int> left(resampleToStereo(samples, static_cast<int32_t>(samples.size()), outputFrames, output));
    for (size_t i = 0; i < left.size(); ++i) left[i] = static_cast<int16_t>(output[4 * i] | output[4 * i + 1] << 8);
    return left;
}

// The step is 9 / 6 = 1.5. Position 1.5 gives (10 + 21) / 2 = 15.5, cut to 15, and 4.5 gives
// -15.5, cut to -15.
TEST(Resampler, InterpolatesUpToTheOutputsLengthAndTruncatesTowardsZero) {
    // The positions are 0, 1.5, 3, 4.5, 6 and 7.5. The last lies beyond the output's length of 6.
    EXPECT_EQ(resample({5, 10, 21, 30, -10, -21, 60, 70, 80}, 6.0f), (std::vector{5, 15, 30, -15, 60, 70}));
}

TEST(Resampler, StepsByTheFractionalLengthAndWritesWholeFrames) {
    // The step is 7 / 3.5 = 2, and the half frame at the end is dropped.
    EXPECT_EQ(resample({0, 1, 2, 3, 4, 5, 6}, 3.5f), (std::vector{0, 2, 4}));
    EXPECT_TRUE(resample({1, 2}, 0.9f).empty());
}

// 40,000 - 65,536 = -25,536.
TEST(Resampler, KeepsTheLow16Bits) { EXPECT_EQ(resample({40'000, -40'000}, 2.0f), (std::vector{-25'536, 25'536})); }

}  // namespace
