// The reward button of the settings against a reward service on loopback.
#include "tests/e2e/program_test.h"
#include "tests/support/loopback_server.h"

namespace {

constexpr char REWARD_PATH[] = "/VarnoltGameData/GameReward.aspx";

class Reward : public ProgramTest {
protected:
    Reward() { settings = R"("reward": {"address": ")" + service.url() + R"("},)"; }

    const std::string askForReward = TO_MAIN_MENU + "tap button_setting\ntap SettingDialog/button_reward\n";
    LoopbackServer service;
};

TEST_F(Reward, GrantsWhatTheNamedServiceAnswers) {
    service.serve(REWARD_PATH, "150");
    ASSERT_THAT(play(askForReward + "wait RewardDialog/node_success\n"), succeeds());
    EXPECT_EQ(storedPlayer().value().diamondCount(), Player{}.diamondCount() + 150);
}

TEST_F(Reward, NeitherSendsTheUserIdToAnotherHostNorGrantsItsAnswer) {
    LoopbackServer elsewhere;
    elsewhere.serve(REWARD_PATH, "150");
    service.redirect(REWARD_PATH, elsewhere.url(REWARD_PATH), 307);
    ASSERT_THAT(play(askForReward + "wait RewardDialog/label_failure\n"), succeeds());
    EXPECT_EQ(service.requests().size(), 1U);
    EXPECT_THAT(elsewhere.requests(), testing::IsEmpty());
    EXPECT_EQ(storedPlayer().value().diamondCount(), Player{}.diamondCount());
}

TEST_F(ProgramTest, WithTheShippedSettingsTheStandInRewardsTheInstallOnceARun) {
    ASSERT_THAT(play(TO_MAIN_MENU + "tap button_setting\ntap SettingDialog/button_reward\ntap RewardDialog/button_ok\n"
                                    "tap SettingDialog/button_reward\nwait RewardDialog/label_none\n"),
                succeeds());
    EXPECT_EQ(storedPlayer().value().diamondCount(), Player{}.diamondCount() + 50);
}

}  // namespace
