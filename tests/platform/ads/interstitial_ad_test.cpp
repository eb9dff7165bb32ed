/*
 * Stands in for an ad service, so that an InterstitialAd can be taken through initialising,
 * loading and showing with no network. The fixture is the current Backend and keeps the callback
 * of each request; the test then calls it to choose when and how the request ends. What comes back
 * through futures and the listener is added to heard as single characters, and their order is what
 * the tests compare.
 */
#include "platform/ads/interstitial_ad.h"

#include <gtest/gtest.h>

#include "platform/ads/ad_backend.h"

namespace ads {
namespace {

// Answers only when the test tells it to, and writes down what the game would hear.
class Interstitial : public testing::Test, Backend, public InterstitialAd::Listener {
protected:
    Interstitial() { setBackend(this); }
    // Runs before the members are destroyed, so ad goes while no backend is set.
    ~Interstitial() override { setBackend(nullptr); }

    void initializeAd(const std::string&, Completion done) override { answer = done; }
    void loadAd(const AdRequest&, Completion done) override { answer = done; }
    void showAd(std::function<void(PresentationState)> report) override { shows.push_back(report); }

    void onPresentationState(PresentationState state) override {
        heard += state == PresentationState::Hidden ? 'h' : 's';
    }
    void watch(const Future& future) {
        future.onCompletion([this](bool succeeded) { heard += succeeded ? '+' : '-'; });
    }

    // Holds the latest request only: a load replaces the completion from initialising, so one must
    // be answered before the next is made.
    Completion answer;
    std::vector<std::function<void(PresentationState)>> shows;
    std::string heard;
    std::unique_ptr<InterstitialAd> ad = std::make_unique<InterstitialAd>();
};

TEST_F(Interstitial, AResultIsHeardWhetherItComesBeforeOrAfterTheQuestion) {
    ad->Initialize(nullptr, "unit");
    watch(ad->lastInitializeResult());
    EXPECT_EQ(heard, "");
    answer(true);
    ad->LoadAd({});
    answer(false);
    watch(ad->lastLoadResult());
    EXPECT_EQ(heard, "+-");
}

TEST_F(Interstitial, EachStepNeedsTheOneBeforeAndAnAdIsShownOnce) {
    ad->LoadAd({});
    // A load before initialising has failed already, which gives the '-'.
    watch(ad->lastLoadResult());
    ad->Initialize(nullptr, "unit");
    answer(true);
    ad->LoadAd({});
    ad->Show();
    EXPECT_TRUE(shows.empty());

    answer(true);
    ad->SetListener(this);
    ad->Show();
    ad->Show();
    ASSERT_EQ(shows.size(), 1u);
    shows[0](PresentationState::Hidden);
    EXPECT_EQ(heard, "-h");
}

TEST_F(Interstitial, AnswersToAnAdThatHasGoneAreDropped) {
    ad->Initialize(nullptr, "unit");
    answer(true);
    ad->LoadAd({});
    answer(true);
    ad->SetListener(this);
    ad->Show();
    ad->LoadAd({});
    watch(ad->lastLoadResult());

    // The second load is unanswered and the first showing has not ended, so both late answers
    // arrive with no ad left to pass them on.
    ad.reset();
    answer(true);
    shows.at(0)(PresentationState::Hidden);
    EXPECT_EQ(heard, "");
}

TEST_F(Interstitial, WithNoBackendInitialisationFails) {
    setBackend(nullptr);
    ad->Initialize(nullptr, "unit");
    watch(ad->lastInitializeResult());
    EXPECT_EQ(heard, "-");
}

}  // namespace
}  // namespace ads
