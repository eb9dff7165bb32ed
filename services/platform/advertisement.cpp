/*
 * Hands the ad SDK the Java environment, the main activity and the app id that the configuration
 * holds.
 */
#include "services/platform/advertisement.h"

#include "platform/ads/interstitial_ad.h"
#include "platform/engine/system/config.h"
#include "platform/java/bridge.h"

Advertisement* Advertisement::instance() {
    static Advertisement advertisement;
    return &advertisement;
}

void Advertisement::initialize() {
    ads::initialize(ads::App{java::environment(), java::mainActivity()}, engine::config::text("ads.appId"));
}
