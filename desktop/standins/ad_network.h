// Stands in for the ad network: the Java class of the rewarded videos, and the backend of the interstitial SDK. An ad
// is shown on the main thread; the rest may be called on any. It answers from its own thread.
#pragma once

#include <memory>

#include "platform/ads/ad_backend.h"
#include "platform/engine/system/time_source.h"
#include "platform/java/in_process_bridge.h"

namespace desktop {

class AdNetwork final : public ads::Backend {
public:
    explicit AdNetwork(java::InProcessBridge& bridge);

    void initializeAd(const std::string& adUnitId, ads::Completion done) override;
    void loadAd(const ads::AdRequest& request, ads::Completion done) override;
    void showAd(std::function<void(ads::PresentationState)> report) override;

private:
    void loadVideo();
    void showVideo();
    void showCard(const std::string& name, const std::string& message, std::function<void(bool watched)> onClosed);

    // Shared only weakly, with the cards, which may still be up when the stand-in goes.
    const std::shared_ptr<engine::Worker> worker = std::make_shared<engine::Worker>();
};

}  // namespace desktop
