// Interstitial ads, through the ad SDK: the loader that keeps one ready, and the one player that all screens share.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/ads/interstitial_ad.h"
#include "services/platform/ad_loader.h"
#include "services/platform/main_thread_callback.h"

// Used on the main thread, where its callbacks run too.
class AdInterstitialPlayer {
public:
    using Callback = std::function<void()>;

    // The first call attaches the player to the loader.
    static AdInterstitialPlayer& instance();

    AdInterstitialPlayer();
    ~AdInterstitialPlayer();

    // Replaces both callbacks. A callback may do this while it runs.
    void callback(
        Callback whenLoaded = [] {}, Callback whenClosed = [] {});

    bool loaded() const { return isLoaded; }
    bool played() const { return isPlayed; }
    // Shows the ad if one is loaded and has not been played.
    void play();

private:
    friend class AdInterstitialLoader;

    struct Listener final : ads::InterstitialAd::Listener {
        void onPresentationState(ads::PresentationState state) override;
    };

    // The loader calls these under its lock.
    void loadCompletion();
    void closeCompletion();

    std::atomic<bool> isLoaded = false;
    std::atomic<bool> isPlayed = false;
    MainThreadCallback<> onLoaded;
    MainThreadCallback<> onClosed;
    Listener listener;
};

// Stepped by the ad worker; the SDK's results come from its own threads.
class AdInterstitialLoader final : public AdLoader {
public:
    static AdInterstitialLoader& instance();

    void initialize() override;
    void loadAd() override;
    void loaded() override;
    void playWait() override;
    Status status() const override { return current; }

private:
    friend class AdInterstitialPlayer;

    void attach(AdInterstitialPlayer* player);
    void noticeClosed();
    // The SDK is never called under the lock, since it may answer before it returns.
    std::shared_ptr<ads::InterstitialAd> currentAd();

    std::atomic<Status> current = Uninitialized;
    // Guards what follows, and makes the player's two flags change as one.
    std::mutex mutex;
    AdInterstitialPlayer* attached = nullptr;
    std::shared_ptr<ads::InterstitialAd> ad;
};
