#include "services/platform/reward_client.h"

#include "services/platform/format.h"
#include "services/platform/uuid.h"
#include "tests/services/services_test.h"
#include "tests/support/loopback_server.h"

namespace {

constexpr const char* PATH = "/VarnoltGameData/GameReward.aspx";
// What LAUNCH_TIME gives.
const std::string LAUNCH_UUID = "04C29680-833B-11EE-AF2E-F9262259A627";
const std::string USER_ID = LAUNCH_UUID.substr(24);

using UserId = ServicesTest;

TEST_F(UserId, IsCutFromATimeBasedUuidOnceAnInstall) {
    char text[UUID_LENGTH + 1];
    EXPECT_EQ(M_Create_UUID(text), 1);
    EXPECT_EQ(text, LAUNCH_UUID);

    for (int launch = 0; launch < 2; ++launch) {
        RewardClient::instance().setupUUID();
        time.advance(1234567us);
        relaunch();
        EXPECT_EQ(GameSettingRepository{}.load()->uuid(), USER_ID);
    }
}

class Reward : public ServicesTest {
protected:
    using Result = RewardClient::Result;

    Reward() {
        engine::config::setText("reward.address", server.url());
        engine::config::setText("reward.gameId", "42");
        RewardClient::instance().setupUUID();
    }

    // Also checks that the wallet has grown by the reported count, by the time it is reported.
    static std::vector<Result> request() {
        const unsigned before = player().diamondCount();
        std::vector<Result> results;
        RewardClient::instance().requestReward([&](Result result) {
            results.push_back(result);
            EXPECT_EQ(player().diamondCount(), before + result.count);
        });
        EXPECT_THAT(results, IsEmpty());
        runUntilHttpIsIdle();
        return results;
    }

    LoopbackServer server;
};

TEST_F(Reward, GrantsTheNumberThatTheReplyBeginsWith) {
    const std::pair<std::string, uint32_t> cases[] = {
        {"150", 150},
        {" \r\n+12 diamonds", 12},
        {"2147483647", 2'147'483'647},
        {"", 0},
        {"sorry", 0},
        {"-5", 0},
        {"2147483648", 0},
        {"4294967301", 0},
        {std::string(40, '9'), 0},
        {std::string(29, '0') + "123456", 12},
    };
    for (const auto& [reply, count] : cases) {
        server.serve(PATH, reply);
        EXPECT_THAT(request(), ElementsAre(Result{true, count})) << reply;
    }
    EXPECT_EQ(player().totalDiamondCount(), 0U);
    EXPECT_EQ(server.requests().at(0), (LoopbackServer::Request{"POST", PATH, "idx=" + USER_ID + "&gameid=42"}));
}

TEST_F(Reward, SendsBothIdsAsFormValuesThatCannotAddFields) {
    server.serve(PATH, "1");
    const std::pair<std::string, std::string> userIds[] = {
        {"az-09._~AZ", "az-09._~AZ"},           {"1&gameid=7&idx=2", "1%26gameid%3D7%26idx%3D2"},
        {"a b+c/%?#", "a%20b%2Bc%2F%25%3F%23"}, {"\xC3\xA9\n", "%C3%A9%0A"},
        {std::string{"x\0y", 3}, "x%00y"},
    };
    for (const auto& [stored, sent] : userIds) {
        GameSettingRepository{}.update([&](GameSetting& setting) { setting.uuid(stored); });
        request();
        EXPECT_EQ(server.requests().back().body, "idx=" + sent + "&gameid=42") << stored;
    }
    engine::config::setText("reward.gameId", "4&idx=2");
    request();
    EXPECT_EQ(server.requests().back().body, "idx=x%00y&gameid=4%26idx%3D2");
}

TEST_F(Reward, SendsOneRequestAtATimeAndAnotherOnceItIsAnsweredOrAbandoned) {
    server.serve(PATH, "5");
    server.stall(PATH);
    const unsigned before = player().diamondCount();
    int answered = 0;
    const auto count = [&answered](Result) { ++answered; };
    EXPECT_TRUE(RewardClient::instance().requestReward(count));
    server.waitForRequests(1);
    EXPECT_FALSE(RewardClient::instance().requestReward(count));
    server.release(PATH);
    runUntilHttpIsIdle();
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(player().diamondCount(), before + 5);

    server.stall(PATH);
    EXPECT_TRUE(RewardClient::instance().requestReward(count));
    server.waitForRequests(2);
    engine::cancelHttpRequests();
    server.release(PATH);
    EXPECT_THAT(request(), ElementsAre(Result{true, 5}));
    EXPECT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(answered, 1);
}

TEST_F(Reward, FailsOnAnErrorStatusAndWithNoAddress) {
    server.serve(PATH, "500", 500);
    EXPECT_THAT(request(), ElementsAre(Result{false, 0}));
    engine::config::reset();
    EXPECT_THAT(request(), ElementsAre(Result{false, 0}));
}

TEST(Format, ReturnsTheWholeText) {
    EXPECT_EQ(format("%u/%02u", 3U, 7U), "3/07");
    EXPECT_EQ(format("%300s", "x"), std::string(299, ' ') + "x");
}

}  // namespace
