#include "services/platform/ad_rewarded_video.h"

#include <utility>

#include "platform/java/bridge.h"
#include "services/platform/java_classes.h"

AdRewardedVideoPlayer::~AdRewardedVideoPlayer() { AdRewardedVideoLoader::instance().detach(*this); }

void AdRewardedVideoPlayer::initialize(OnLoaded whenLoaded, OnClosed whenClosed) {
    onLoaded.set(std::move(whenLoaded));
    onClosed.set(std::move(whenClosed));
    AdRewardedVideoLoader::instance().attach(*this);
}

void AdRewardedVideoPlayer::play() { AdRewardedVideoLoader::instance().show(*this); }

void AdRewardedVideoPlayer::loadCompletion() {
    isLoaded = true;
    onLoaded.post();
}

void AdRewardedVideoPlayer::closeCompletion() {
    isLoaded = false;
    onClosed.post(rewarded.exchange(false), amount);
}

AdRewardedVideoLoader& AdRewardedVideoLoader::instance() {
    static AdRewardedVideoLoader loader;
    return loader;
}

void AdRewardedVideoLoader::initialize() { current = ReadyToLoad; }

void AdRewardedVideoLoader::loadAd() {
    {
        std::lock_guard lock{mutex};
        if (video == Video::Played) video = Video::Unseen;
        current = Loading;
    }
    // No answer comes to a call that could not be made, so it fails like a load, and is tried again.
    if (!java::tryCallStatic(java_classes::REWARDED_VIDEO, "load")) noticeLoadResult(false);
}

void AdRewardedVideoLoader::loaded() {
    std::lock_guard lock{mutex};
    if (video == Video::Played) {
        current = ReadyToLoad;
    } else if (attached && attached == audience()) {
        // A video that is on screen is announced again, and may have earned its reward by then.
        if (video == Video::Unseen) attached->rewarded = false;
        attached->loadCompletion();
        current = HandedToPlayer;
    }
}

void AdRewardedVideoLoader::playWait() {
    std::lock_guard lock{mutex};
    if (video == Video::Played) {
        current = ReadyToLoad;
    } else if (!attached || !attached->loaded()) {
        current = Loaded;
    }
}

void AdRewardedVideoLoader::noticeLoadResult(bool success) { current = success ? Loaded : ReadyToLoad; }

void AdRewardedVideoLoader::noticeRewarded(int32_t amount) {
    std::lock_guard lock{mutex};
    if (AdRewardedVideoPlayer* player = audience()) {
        player->amount = static_cast<float>(amount);
        player->rewarded = true;
    }
}

void AdRewardedVideoLoader::noticeClosed() {
    std::lock_guard lock{mutex};
    if (AdRewardedVideoPlayer* player = audience()) player->closeCompletion();
    video = Video::Played;
    showing = nullptr;
}

void AdRewardedVideoLoader::attach(AdRewardedVideoPlayer& player) {
    std::lock_guard lock{mutex};
    // There is only one video, so only one player may hold the offer of it.
    if (attached && attached != &player) attached->isLoaded = false;
    attached = &player;
}

void AdRewardedVideoLoader::detach(AdRewardedVideoPlayer& player) {
    std::lock_guard lock{mutex};
    if (attached == &player) attached = nullptr;
    if (showing == &player) showing = nullptr;
}

void AdRewardedVideoLoader::show(AdRewardedVideoPlayer& player) {
    {
        std::lock_guard lock{mutex};
        if (!player.isLoaded.exchange(false)) return;
        video = Video::OnScreen;
        showing = &player;
    }
    // Nothing will close a video that could not be shown, and the screen would wait for it for ever. It ends at once,
    // unwatched, and a new one is loaded.
    if (java::tryCallStatic(java_classes::REWARDED_VIDEO, "show")) return;
    player.rewarded = false;
    noticeClosed();
}
