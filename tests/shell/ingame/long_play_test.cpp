#include <gmock/gmock.h>

#include <algorithm>

#include "platform/engine/app/application.h"
#include "tests/shell/ingame/play_test.h"

namespace {

using testing::ElementsAre;
using testing::Key;

// One run serves two purposes, because it is by far the longest, and nearly all of it is the board's own work. The
// sanitizer presets leave it out: there it takes minutes, over the same code as the short plays.
TEST_F(PlayTest, TenMinutesKeepThePaceAndEarnTwoLapsOfRewards) {
    constexpr int SECONDS = 600;
    constexpr int PLAYED_PER_DISPLAY_FRAME = 800;
    constexpr int MADE_PER_EMULATED_FRAME = 874;
    startPlay(Difficulty::Normal, true);
    host().setNoDeathFlag(true);
    // The application's workers have no part in a play, and the stepped clock would wake one in every frame.
    engine::installApplication(nullptr);
    driver->step(60);

    int emulatedFrames = 0;
    int largestBacklog = 0;
    std::vector<std::string> messages;
    for (int frame = 0; frame < SECONDS * 60; ++frame) {
        const int before = host().getSoundBacklog();
        driver->step();
        const int backlog = host().getSoundBacklog();
        ASSERT_GT(backlog, 0) << "underrun in frame " << frame;
        largestBacklog = std::max(largestBacklog, backlog + PLAYED_PER_DISPLAY_FRAME);
        emulatedFrames += (backlog + PLAYED_PER_DISPLAY_FRAME - before) / MADE_PER_EMULATED_FRAME;

        const auto* message = driver->find<engine::Label>("label_message");
        if (message && (messages.empty() || messages.back() != message->getText()))
            messages.push_back(message->getText());
    }
    EXPECT_NEAR(static_cast<double>(emulatedFrames) / SECONDS, 54.92, 0.01);
    EXPECT_LT(largestBacklog, 4000 + MADE_PER_EMULATED_FRAME);

    std::vector<std::string> expected;
    for (const char* greeting : {"Go for the second lap!", "Go three laps!"}) {
        for (int stage = 1; stage <= 10; ++stage) expected.push_back("STAGE" + std::to_string(stage) + " CLEAR");
        expected.push_back(greeting);
    }
    messages.resize(expected.size());
    EXPECT_EQ(messages, expected);

    EXPECT_TRUE(player().isLocked(Difficulty::Hard));
    quit();
    EXPECT_TRUE(player().isUnlocked(Difficulty::Hard));
    EXPECT_GE(player().totalDiamondCount(), 2 * 89U);
    EXPECT_THAT(achievements, ElementsAre(Key("Clear5thStageInNormalLevel"), Key("Clear10thStageInNormalLevel"),
                                          Key("ClearNormalLevel2Times")));
}

}  // namespace
