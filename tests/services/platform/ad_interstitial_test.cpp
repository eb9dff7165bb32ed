/*
 * Drives the interstitial loader and player against a fake ad backend, which is the fixture
 * itself. The backend writes down every request and answers through Answers, whose timing is the
 * test parameter, so each test runs once per timing. A tick advances the loader and then runs the
 * main thread's queue, where the player's callbacks arrive. The tests compare the exact list of
 * requests to prove what was retried, what was not repeated and when an ad was shown.
 */
#include "platform/ads/ad_backend.h"
#include "services/platform/advertisement.h"
#include "tests/services/answers.h"
#include "tests/services/services_test.h"

namespace {

class Interstitial : public ServicesTest, public testing::WithParamInterface<Timing>, private ads::Backend {
protected:
    Interstitial() {
        engine::config::setText("ads.appId", "app");
        engine::config::setText("ads.interstitialUnitId", "unit");
        // The backend must be in place before initialize(), which calls start() on it at once. The
        // list of requests already exists by then, as members are built before the constructor's
        // body runs.
        ads::setBackend(this);
        Advertisement::instance()->initialize();
    }
    ~Interstitial() override { ads::setBackend(nullptr); }

    // Gives true once the goal is met and false if the steps run out first. Tests also use the
    // false result to show that something does not happen.
    bool tickUntil(const std::function<bool()>& goal) {
        const auto tick = [] {
            AdInterstitialLoader::instance().progress();
            engine::runMainThreadQueue();
        };
        return answers.stepUntil(tick, goal);
    }

    bool tickUntilLoaded() {
        return tickUntil([&] { return player.loaded(); });
    }

    AdInterstitialPlayer& player = AdInterstitialPlayer::instance();
    Answers answers{GetParam()};
    std::vector<std::string> requests;
    int initializationsToFail = 0;
    int loadsToFail = 0;
    std::function<void(ads::PresentationState)> report;

private:
    void start(const std::string& appId) override { requests.push_back("start " + appId); }

    void initializeAd(const std::string& adUnitId, ads::Completion done) override {
        requests.push_back("initialize " + adUnitId);
        // The outcome is fixed when the request is made, not when the answer is delivered. With
        // initializationsToFail at 1 the first answer is 1 <= 0, a failure, and the next is 0 <=
        // 0, a success. The counter then goes on below zero, so later ones succeed as well.
        answers.send(std::bind(done, initializationsToFail-- <= 0));
    }

    void loadAd(const ads::AdRequest&, ads::Completion done) override {
        requests.push_back("load");
        answers.send(std::bind(done, loadsToFail-- <= 0));
    }

    void showAd(std::function<void(ads::PresentationState)> reportState) override {
        requests.push_back("show");
        // Kept so that a test can report Hidden later, when it wants the ad closed.
        report = std::move(reportState);
        report(ads::PresentationState::Showing);
    }
};

INSTANTIATE_TEST_SUITE_P(Answered, Interstitial, EVERY_TIMING);

TEST_P(Interstitial, FailuresAreRetriedUntilAnAdIsReady) {
    initializationsToFail = 1;
    loadsToFail = 1;
    int offers = 0;
    player.callback([&] { ++offers; });
    // Nothing is loaded yet, so this must neither show an ad nor be remembered: the list below has
    // no "show".
    player.play();

    ASSERT_TRUE(tickUntilLoaded());
    EXPECT_FALSE(tickUntil([&] { return offers != 1; }));
    // A failed load repeats only the load, while a failed initialization is repeated before any
    // load is asked for.
    EXPECT_THAT(requests, ElementsAre("start app", "initialize unit", "initialize unit", "load", "load"));
}

TEST_P(Interstitial, AClosedAdIsReplacedBeforeAnotherIsShown) {
    ASSERT_TRUE(tickUntilLoaded());
    requests.clear();

    int closes = 0;
    const std::thread::id mainThread = std::this_thread::get_id();
    player.callback([] {},
                    [&] {
                        // As the screens do, and what was captured must still be there afterwards.
                        player.callback();
                        EXPECT_EQ(std::this_thread::get_id(), mainThread);
                        ++closes;
                    });
    player.play();
    EXPECT_FALSE(tickUntil([&] { return closes > 0; })) << "It is still on screen.";

    answers.send([&] { report(ads::PresentationState::Hidden); });
    ASSERT_TRUE(tickUntil([&] { return closes == 1; }));
    EXPECT_TRUE(player.played());
    EXPECT_FALSE(player.loaded());
    // The closed ad is used up and the next is not ready, so this call must add no "show" to the
    // list.
    player.play();

    ASSERT_TRUE(tickUntilLoaded());
    player.play();
    EXPECT_THAT(requests, ElementsAre("show", "initialize unit", "load", "show"));
}

}  // namespace
