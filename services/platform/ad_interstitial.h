// Interstitial ads, through the ad SDK: the loader that keeps one ready, and the one player that all screens share.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "services/platform/ad_loader.h"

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
        Callback onLoaded = [] {}, Callback onClosed = [] {});

    bool loaded() const { return isLoaded; }
    bool played() const { return isPlayed; }
    // Shows the ad if one is loaded and has not been played.
    void play();

private:
    friend class AdInterstitialLoader;

    std::atomic<bool> isLoaded = false;
    std::atomic<bool> isPlayed = false;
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
    std::atomic<Status> current = Uninitialized;
};
