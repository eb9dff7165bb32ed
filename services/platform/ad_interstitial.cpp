/*
 * Takes one interstitial ad at a time through loading, showing and replacement. The loader's
 * status runs from Initializing through ReadyToLoad, Loading and Loaded to HandedToPlayer, when
 * the player's flags are set. Once the shown ad reports Hidden, noticeClosed() flips those flags,
 * and the next playWait() starts over with a new SDK object. One mutex guards the attached player,
 * its flag changes and the ad pointer.
 */
#include "services/platform/ad_interstitial.h"

#include <utility>

#include "platform/engine/system/config.h"
#include "platform/java/bridge.h"

AdInterstitialPlayer& AdInterstitialPlayer::instance() {
    static AdInterstitialPlayer player;
    return player;
}

AdInterstitialPlayer::AdInterstitialPlayer() { AdInterstitialLoader::instance().attach(this); }

AdInterstitialPlayer::~AdInterstitialPlayer() {
    AdInterstitialLoader& loader = AdInterstitialLoader::instance();
    // The listener is a member of this player, and the loader's ad may outlive it.
    if (const auto ad = loader.currentAd()) ad->SetListener(nullptr);
    loader.attach(nullptr);
}

void AdInterstitialPlayer::callback(Callback whenLoaded, Callback whenClosed) {
    onLoaded.set(std::move(whenLoaded));
    onClosed.set(std::move(whenClosed));
}

void AdInterstitialPlayer::play() {
    if (!isLoaded || isPlayed) return;
    const auto ad = AdInterstitialLoader::instance().currentAd();
    ad->SetListener(&listener);
    ad->Show();
}

void AdInterstitialPlayer::Listener::onPresentationState(ads::PresentationState state) {
    if (state == ads::PresentationState::Hidden) AdInterstitialLoader::instance().noticeClosed();
}

void AdInterstitialPlayer::loadCompletion() {
    // In this order, so that a screen that finds the ad loaded can also play it.
    isPlayed = false;
    isLoaded = true;
    onLoaded.post();
}

void AdInterstitialPlayer::closeCompletion() {
    isLoaded = false;
    isPlayed = true;
    onClosed.post();
}

AdInterstitialLoader& AdInterstitialLoader::instance() {
    static AdInterstitialLoader loader;
    return loader;
}

void AdInterstitialLoader::initialize() {
    // Set before the SDK is called, since an answer that comes before the call returns would
    // otherwise be overwritten.
    current = Initializing;
    const auto fresh = std::make_shared<ads::InterstitialAd>();
    std::shared_ptr<ads::InterstitialAd> spent;
    {
        std::lock_guard lock{mutex};
        // Only the pointers are swapped under the lock; a caller that already holds the old ad
        // keeps it alive.
        spent = std::exchange(ad, fresh);
    }
    spent.reset();

    fresh->Initialize(java::mainActivity(), engine::config::text("ads.interstitialUnitId"));
    fresh->lastInitializeResult().onCompletion([this](bool ok) { current = ok ? ReadyToLoad : Uninitialized; });
}

void AdInterstitialLoader::loadAd() {
    if (current != ReadyToLoad) return;
    current = Loading;
    const auto sdkAd = currentAd();
    sdkAd->LoadAd({});
    sdkAd->lastLoadResult().onCompletion([this](bool ok) { current = ok ? Loaded : ReadyToLoad; });
}

void AdInterstitialLoader::loaded() {
    std::lock_guard lock{mutex};
    if (!attached) return;
    attached->loadCompletion();
    current = HandedToPlayer;
}

void AdInterstitialLoader::playWait() {
    std::unique_lock lock{mutex};
    // Tested first, since closing an ad also leaves the player not loaded. The lock is released
    // because initialize() takes it again.
    if (attached && attached->played()) {
        lock.unlock();
        // An SDK object shows one ad only.
        initialize();
    } else if (!attached || !attached->loaded()) {
        // No attached player has the ad, so loaded() can hand it over again.
        current = Loaded;
    }
}

void AdInterstitialLoader::attach(AdInterstitialPlayer* player) {
    std::lock_guard lock{mutex};
    attached = player;
}

void AdInterstitialLoader::noticeClosed() {
    std::lock_guard lock{mutex};
    if (attached) attached->closeCompletion();
}

std::shared_ptr<ads::InterstitialAd> AdInterstitialLoader::currentAd() {
    std::lock_guard lock{mutex};
    return ad;
}
