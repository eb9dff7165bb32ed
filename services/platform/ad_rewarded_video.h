// Rewarded videos, through the Java side's ad class: the loader that keeps one ready, and the player through which a
// screen shows it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "services/platform/ad_loader.h"
#include "services/platform/main_thread_callback.h"

// Owned by a screen and used on the main thread, where its callbacks run too. Those still queued when it is destroyed
// are dropped.
class AdRewardedVideoPlayer {
public:
    using OnLoaded = std::function<void()>;
    using OnClosed = std::function<void(bool rewarded, float amount)>;

    AdRewardedVideoPlayer() = default;
    ~AdRewardedVideoPlayer();

    // Attaches the player to the loader, in place of any other. A player that is replaced while its video is on
    // screen still hears how that video ends.
    void initialize(OnLoaded whenLoaded, OnClosed whenClosed);

    // Whether a video is ready to show.
    bool loaded() const { return isLoaded; }
    // Shows the video if one is ready.
    void play();

private:
    friend class AdRewardedVideoLoader;

    // The loader calls these under its lock.
    void loadCompletion();
    void closeCompletion();

    std::atomic<bool> isLoaded = false;
    std::atomic<bool> rewarded = false;
    std::atomic<float> amount = 0.0F;
    MainThreadCallback<> onLoaded;
    MainThreadCallback<bool, float> onClosed;
};

// Stepped by the ad worker; the notices come from any thread.
class AdRewardedVideoLoader final : public AdLoader {
public:
    static AdRewardedVideoLoader& instance();

    void initialize() override;
    void loadAd() override;
    void loaded() override;
    void playWait() override;
    Status status() const override { return current; }

    // What the Java side reports.
    void noticeLoadResult(bool success);
    void noticeRewarded(int32_t amount);
    void noticeClosed();

private:
    friend class AdRewardedVideoPlayer;

    enum class Video { Unseen, OnScreen, Played };

    void attach(AdRewardedVideoPlayer& player);
    void detach(AdRewardedVideoPlayer& player);
    void show(AdRewardedVideoPlayer& player);

    // The player that the notices are for, if any.
    AdRewardedVideoPlayer* audience() const { return showing ? showing : attached; }

    std::atomic<Status> current = Uninitialized;
    // Guards what follows, so that no notice reaches a player that is being destroyed.
    std::mutex mutex;
    // Kept here and not in the player, which may come and go while the video runs.
    Video video = Video::Unseen;
    AdRewardedVideoPlayer* attached = nullptr;
    AdRewardedVideoPlayer* showing = nullptr;
};
