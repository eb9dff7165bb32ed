// Where the interstitial SDK gets its ads from: the desktop's stand-in, or a test.
#pragma once

#include "platform/ads/interstitial_ad.h"

namespace ads {

// Called on whichever thread uses the SDK. It may answer on any thread, before or after the call returns.
class Backend {
public:
    virtual ~Backend() = default;

    virtual void start(const std::string& /*appId*/) {}
    virtual void initializeAd(const std::string& adUnitId, Completion done) = 0;
    virtual void loadAd(const AdRequest& request, Completion done) = 0;
    // Reports Showing, and Hidden once the viewer has closed the ad.
    virtual void showAd(std::function<void(PresentationState)> report) = 0;
};

// Null removes it. The backend must stay alive for as long as a thread may be using the SDK.
void setBackend(Backend* backend);

}  // namespace ads
