#include "tests/services/answers.h"
#include "tests/services/services_test.h"

namespace {

using java_classes::REWARDED_VIDEO;

// A player, and what it has been told.
struct Screen {
    using Close = std::pair<bool, float>;

    Screen() {
        // Both callbacks hold this object's address, so a Screen must not be moved or copied once
        // built. Tests that need to end one early construct it inside an optional.
        player.initialize([this] { ++offers; },
                          [this](bool rewarded, float amount) {
                              closes.push_back({rewarded, amount});
                          });
    }

    int offers = 0;
    std::vector<Close> closes;
    AdRewardedVideoPlayer player;
};

class RewardedVideo : public ServicesTest {
protected:
    RewardedVideo() {
        // Only counted, never answered: the tests send the notice of success or failure
        // themselves.
        javaSide.define(REWARDED_VIDEO, "load", [this] { ++loads; });
        javaSide.define(REWARDED_VIDEO, "show", [this] { ++shows; });
    }

    void tick(int count = 1) {
        while (count--) {
            loader.progress();
            engine::runMainThreadQueue();
        }
    }

    // Works from any stage before Loading, because a loader that waits for an answer stays there
    // however many more ticks it gets. The last tick hands the video to an attached player.
    void loadVideo() {
        tick(3);
        ASSERT_EQ(loader.status(), AdLoader::Loading);
        notices::onCompletionLoadAdSuccess();
        tick();
    }

    int loads = 0;
    int shows = 0;
    AdRewardedVideoLoader& loader = AdRewardedVideoLoader::instance();
};

class RewardedVideoLoad : public RewardedVideo, public testing::WithParamInterface<Timing> {};

INSTANTIATE_TEST_SUITE_P(Answered, RewardedVideoLoad, EVERY_TIMING);

TEST_P(RewardedVideoLoad, IsRetriedUntilItSucceedsAndThenWaitsForAPlayer) {
    Answers answers{GetParam()};
    javaSide.define(REWARDED_VIDEO, "load", [&] {
        // The first two requests fail and the third succeeds, which is why three loads are
        // expected at the end.
        answers.send(++loads < 3 ? notices::onCompletionLoadAdFailed : notices::onCompletionLoadAdSuccess);
    });
    ASSERT_TRUE(answers.stepUntil([&] { tick(); }, [&] { return loader.status() == AdLoader::Loaded; }));
    tick(5);
    EXPECT_EQ(loader.status(), AdLoader::Loaded);

    // A player that leaves without playing gives the video back. The second visit is offered the
    // same one, once, and no further load is made.
    for (int visit = 0; visit < 2; ++visit) {
        Screen screen;
        tick(5);
        EXPECT_EQ(screen.offers, 1);
        EXPECT_TRUE(screen.player.loaded());
    }
    EXPECT_EQ(loads, 3);
}

TEST_F(RewardedVideo, ALoadThatCannotBeAskedForFailsAndIsTriedAgain) {
    // A bridge on which no class is defined, so the call to load cannot be made. The loader falls
    // back to ReadyToLoad instead of waiting for an answer that would never come.
    java::InProcessBridge withoutTheAdClass;
    java::setBridge(&withoutTheAdClass);
    tick(3);
    EXPECT_EQ(loader.status(), AdLoader::ReadyToLoad);

    java::setBridge(&javaSide);
    tick();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(loader.status(), AdLoader::Loading);
}

TEST_F(RewardedVideo, IsShownOnceAndOnlyWhenLoaded) {
    Screen screen;
    // Too early, and not remembered: when the video arrives it is not shown until play() is called
    // again.
    screen.player.play();
    EXPECT_EQ(shows, 0);
    loadVideo();
    screen.player.play();
    screen.player.play();
    EXPECT_EQ(shows, 1);
}

TEST_F(RewardedVideo, OneThatCannotBeShownEndsUnwatchedAndAnotherIsLoaded) {
    Screen screen;
    loadVideo();
    {
        java::InProcessBridge withoutTheAdClass;
        java::setBridge(&withoutTheAdClass);
        screen.player.play();
        // Put back before the temporary bridge is destroyed, so that the pointer never dangles.
        java::setBridge(&javaSide);
    }
    tick(2);
    EXPECT_THAT(screen.closes, ElementsAre(Screen::Close{false, 0}));
    EXPECT_EQ(loads, 2);
}

// Tries all sixteen combinations of zero to three ticks before the reward and before the close.
// The result must not depend on whether the loader or the queue ran in between.
TEST_F(RewardedVideo, TheRewardArrivesHoweverTheNoticesFallBetweenTicks) {
    Screen screen;
    for (int beforeReward = 0; beforeReward < 4; ++beforeReward) {
        for (int beforeClose = 0; beforeClose < 4; ++beforeClose) {
            SCOPED_TRACE(testing::Message() << beforeReward << " and " << beforeClose << " ticks");
            loadVideo();
            screen.player.play();
            tick(beforeReward);
            notices::onCompletionRewarded(10);
            tick(beforeClose);
            notices::onCompletionClosed();
            EXPECT_FALSE(screen.player.loaded());

            const int offers = screen.offers;
            const int loadsBefore = loads;
            // Enough ticks to report the close and ask for the next video, which stays unanswered
            // until loadVideo() runs in the next round. The offer count must not move, as the
            // video just watched is not to be offered again.
            tick(6);
            EXPECT_THAT(std::exchange(screen.closes, {}), ElementsAre(Screen::Close{true, 10}));
            EXPECT_EQ(screen.offers, offers);
            EXPECT_EQ(loads, loadsBefore + 1);
        }
    }

    loadVideo();
    screen.player.play();
    notices::onCompletionClosed();
    tick();
    // The flag tells whether a reward was earned. The amount is left from the rounds above, so it
    // means nothing when the flag is false.
    EXPECT_THAT(screen.closes, ElementsAre(Screen::Close{false, 10})) << "Closed early, with the last amount.";
}

TEST_F(RewardedVideo, TheScreenThatShowedItHearsHowItEnds) {
    Screen leaving;
    loadVideo();
    leaving.player.play();
    // Attaches while the video is on screen. It must neither receive the other screen's result nor
    // be offered a video that is already in use.
    Screen next;
    tick(4);
    notices::onCompletionRewarded(1);
    notices::onCompletionClosed();
    tick();
    EXPECT_THAT(leaving.closes, ElementsAre(Screen::Close{true, 1}));
    EXPECT_THAT(next.closes, IsEmpty());
    EXPECT_EQ(next.offers, 0);

    loadVideo();
    EXPECT_EQ(next.offers, 1);
}

TEST_F(RewardedVideo, OnlyTheLastPlayerToAttachHoldsTheOffer) {
    std::optional<Screen> first{std::in_place};
    loadVideo();
    Screen second;
    EXPECT_FALSE(first->player.loaded());
    // Destroying a player that has lost its place must not detach the one that took it.
    first.reset();
    tick(2);
    EXPECT_TRUE(second.player.loaded());
}

TEST_F(RewardedVideo, OneThatClosesWithNoPlayerLeftIsNotOfferedAgain) {
    std::optional<Screen> gone{std::in_place};
    loadVideo();
    gone->player.play();
    // The player goes while its video is showing, so there is nobody to tell about the end. The
    // video must still count as used, and a second load must follow.
    gone.reset();
    notices::onCompletionRewarded(1);
    notices::onCompletionClosed();

    Screen next;
    tick(6);
    EXPECT_EQ(next.offers, 0);
    EXPECT_EQ(loads, 2);
}

TEST_F(RewardedVideo, CallbacksWaitForTheMainThreadAndGoWithTheirPlayer) {
    int calls = 0;
    auto player = std::make_unique<AdRewardedVideoPlayer>();
    player->initialize([&] { ++calls; }, [&](bool, float) { ++calls; });
    notices::onCompletionLoadAdSuccess();
    // Steps the loader without running the queue, so the callbacks are still waiting there when
    // the player is destroyed.
    loader.progress();
    player->play();
    notices::onCompletionClosed();
    ASSERT_EQ(shows, 1);

    player.reset();
    // True shows that there was something queued. Those entries must notice that their player is
    // gone and call nothing.
    EXPECT_TRUE(engine::runMainThreadQueue());
    EXPECT_EQ(calls, 0);
}

TEST_F(RewardedVideo, NoRewardIsLostWithEveryThreadAtWork) {
    javaSide.define(REWARDED_VIDEO, "load", [] { notices::onCompletionLoadAdSuccess(); });
    // The jthread asks its worker to stop and joins it on leaving the test, also when an assertion
    // returns early.
    std::jthread adWorker{[&](std::stop_token stop) {
        for (; !stop.stop_requested(); std::this_thread::yield()) loader.progress();
    }};
    for (int round = 0; round < 50; ++round) {
        Screen screen;
        while (!screen.player.loaded()) std::this_thread::yield();
        screen.player.play();
        // The join ensures that both notices are complete before the queue runs. That single run
        // must then deliver the close together with its reward.
        std::thread{[] {
            notices::onCompletionRewarded(3);
            notices::onCompletionClosed();
        }}.join();
        engine::runMainThreadQueue();
        ASSERT_THAT(screen.closes, ElementsAre(Screen::Close{true, 3}));
    }
}

}  // namespace
