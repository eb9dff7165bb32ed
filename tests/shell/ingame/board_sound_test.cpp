/*
 * Checks how many board frames BoardSound calls for in one display frame, judged by the sound
 * still waiting to be played. Silence of a chosen length serves as the backlog.
 */
#include "shell/ingame/board_sound.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/mixer.h"

namespace {

// Queues silence that outlives every stream.
void queueFrames(BoardSound& sound, int frames) {
    static std::array<int16_t, 2 * 4000> silence{};
    // The length is in bytes, and a stereo frame of 16-bit samples takes four. The array holds
    // 4000 frames, so no more may be asked for.
    sound.getStream().entryBuffer(reinterpret_cast<unsigned char*>(silence.data()), frames * 4);
}

TEST(Pacing, FollowsTheAudioBacklog) {
    audio::ManualOutput output;
    // Below 1000 waiting frames the board runs twice to catch up, from 1000 to 3999 once, and at
    // 4000 only in every second display frame.
    const std::pair<int, std::vector<int>> cases[]{
        {0, {2, 2, 2}}, {999, {2, 2, 2}}, {1000, {1, 1, 1}}, {3999, {1, 1, 1}}, {4000, {0, 1, 0}},
    };
    for (const auto& [backlog, frames] : cases) {
        // A new object for each case starts with an empty queue and with the alternation at its
        // beginning.
        BoardSound sound;
        queueFrames(sound, backlog);
        // Braces evaluate the three calls from left to right, which the row 0, 1, 0 relies on.
        EXPECT_EQ((std::vector{sound.framesDue(), sound.framesDue(), sound.framesDue()}), frames) << backlog;
    }
}

// No output exists here, so the backlog cannot guide the pace. Even 4000 waiting frames, which
// would give 0 with a device, leave it at one.
TEST(Pacing, WithoutASoundDeviceFollowsTheDisplay) {
    BoardSound sound;
    EXPECT_EQ(sound.framesDue(), 1);
    queueFrames(sound, 4000);
    EXPECT_EQ(sound.framesDue(), 1);
}

}  // namespace
