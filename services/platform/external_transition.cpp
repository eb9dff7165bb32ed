/*
 * Leads out of the app by two routes: an address that the engine opens, or a static method on the
 * Java side. The pages share one helper that takes the name of a setting, so no address is written
 * in this code.
 */
#include "services/platform/external_transition.h"

#include <string_view>

#include "platform/engine/system/config.h"
#include "platform/engine/system/device.h"
#include "platform/java/bridge.h"
#include "services/platform/java_classes.h"
#include "services/platform/localization.h"
#include "services/platform/service_url.h"

namespace {

void openPage(std::string_view setting, std::string_view tail = {}) {
    // A page whose address comes back empty is passed over silently.
    const std::string url = serviceUrl(setting, tail);
    if (!url.empty()) engine::openUrl(url);
}

}  // namespace

ExternalTransition& ExternalTransition::instance() {
    static ExternalTransition transition;
    return transition;
}

// A device language of "ko" or "ko-KR" gives the tail "/hc/ko", and "en" or "ja" gives
// "/hc/en-us".
void ExternalTransition::showHelp() { openPage("pages.helpCentre", isDeviceLanguageKorean() ? "/hc/ko" : "/hc/en-us"); }

void ExternalTransition::showFacebook() { openPage("pages.socialNetwork"); }

void ExternalTransition::showYoutube() { openPage("pages.videoChannel"); }

void ExternalTransition::showReview() { openPage("pages.store", engine::config::text("app.packageId")); }

void goMarketApp(int market, const std::string& package) {
    java::callStatic(java_classes::MAIN_ACTIVITY, "goMarketApp", market, package);
}

void goVarnolt() { java::callStatic(java_classes::MAIN_ACTIVITY, "goGoogleVarnolt"); }

void goShare() { java::callStatic(java_classes::SHARING, "goShare"); }
