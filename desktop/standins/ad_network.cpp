/*
 * Answers the game's requests for rewarded videos and interstitials without a network. Requests to
 * load are answered by config flags, after answerDelay(); requests to show put up a countdown
 * card. Results go out through the worker, so callers must be ready for them on its thread.
 */
#include "desktop/standins/ad_network.h"

#include "desktop/standins/answer_delay.h"
#include "desktop/standins/cards.h"
#include "platform/engine/system/config.h"
#include "services/platform/java_classes.h"
#include "services/platform/java_notices.h"

namespace desktop {
namespace {

// In the network's own units: how many diamonds a video is worth is the game's business.
constexpr int32_t REWARD_AMOUNT = 1;

}  // namespace

AdNetwork::AdNetwork(java::InProcessBridge& bridge) {
    bridge.define(java_classes::REWARDED_VIDEO, "load", [this] { loadVideo(); });
    bridge.define(java_classes::REWARDED_VIDEO, "show", [this] { showVideo(); });
}

void AdNetwork::loadVideo() {
    const bool available = engine::config::flag("standIns.ads.rewardedVideos");
    worker->post(available ? notices::onCompletionLoadAdSuccess : notices::onCompletionLoadAdFailed, answerDelay());
}

void AdNetwork::showVideo() {
    // A card closed early sends only the closed notice; one watched to its end sends the reward
    // first.
    showCard("standin_video", "This card stands in for a rewarded video.\nWait to earn the reward.", [](bool watched) {
        if (watched) notices::onCompletionRewarded(REWARD_AMOUNT);
        notices::onCompletionClosed();
    });
}

void AdNetwork::initializeAd(const std::string&, ads::Completion done) {
    worker->post([done] { done(true); }, answerDelay());
}

void AdNetwork::loadAd(const ads::AdRequest&, ads::Completion done) {
    // The flag is read when the answer falls due; loadVideo() reads its own at the request.
    worker->post([done] { done(engine::config::flag("standIns.ads.interstitials")); }, answerDelay());
}

void AdNetwork::showAd(std::function<void(ads::PresentationState)> report) {
    // Posted before the card goes up, so Hidden, which the closing card posts, is posted later.
    worker->post([report] { report(ads::PresentationState::Showing); });
    showCard("standin_interstitial", "This card stands in for a full-screen advertisement.",
             [report](bool) { report(ads::PresentationState::Hidden); });
}

void AdNetwork::showCard(const std::string& name, const std::string& message, std::function<void(bool)> onClosed) {
    const double seconds = engine::config::number("standIns.ads.seconds");
    // If the worker is gone when the card closes, lock() gives null and onClosed is dropped.
    showAdCard(name, message, seconds, [weakWorker = std::weak_ptr{worker}, onClosed](bool watched) {
        if (const auto thread = weakWorker.lock()) thread->post([onClosed, watched] { onClosed(watched); });
    });
}

}  // namespace desktop
