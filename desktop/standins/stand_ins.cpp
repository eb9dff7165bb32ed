/*
 * Fills an in-process bridge with answers to the game's Java calls, then installs it, the ad
 * backend and the URL handler as program-wide hooks. Questions about the device and prices are
 * answered within the call itself, and page requests build an address from a setting. A purchase
 * and the more-games announcement are answered by notices posted to the worker instead. The hooks
 * point into this object, so they are cleared before its members go.
 */
#include "desktop/standins/stand_ins.h"

#include <array>

#include "desktop/standins/answer_delay.h"
#include "desktop/standins/text_table.h"
#include "platform/engine/base/log.h"
#include "platform/engine/system/config.h"
#include "platform/engine/system/device.h"
#include "services/platform/java_classes.h"
#include "services/platform/java_notices.h"
#include "services/platform/service_url.h"

namespace desktop {
namespace {

namespace config = engine::config;
using namespace java_classes;

// The length is written out, so change it with the rows: a slot left over would hold an empty id
// and a null price, which testPrice must not turn into a string.
constexpr std::array<std::pair<std::string_view, const char*>, 6> TEST_PRICES{{
    {"product01", "TEST 0.99"},
    {"product02", "TEST 1.49"},
    {"product03", "TEST 2.99"},
    {"product04", "TEST 8.99"},
    {"product05", "TEST 14.99"},
    {"product06", "TEST 29.99"},
}};

// "product03" gives "TEST 2.99"; an id that is not in the table gives an empty string.
std::string testPrice(const std::string& productId) {
    for (const auto& [id, price] : TEST_PRICES)
        if (id == productId) return price;
    return {};
}

void openConfiguredPage(std::string_view setting, std::string_view tail = {}) {
    if (const std::string url = serviceUrl(setting, tail); !url.empty()) engine::openUrl(url);
}

}  // namespace

// The methods are defined before the bridge is installed, so the first call through it finds them.
StandIns::StandIns() {
    defineDeviceFacts();
    definePages();
    defineStore();
    java::setBridge(&bridge);
    ads::setBackend(&adNetwork);
    engine::setUrlHandler([this](const std::string& url) { pageOpener.open(url); });
    announceMoreGames();
}

StandIns::~StandIns() {
    engine::setUrlHandler(nullptr);
    ads::setBackend(nullptr);
    java::setBridge(nullptr);
}

void StandIns::defineDeviceFacts() {
    // The table is made once, here, and lives in the handler, so each lookup reuses it.
    bridge.define(APPLICATION, "getString", [texts = TextTable{}](const std::string& key) { return texts.text(key); });
    bridge.define(APPLICATION, "getVersionCode",
                  [] { return static_cast<int32_t>(config::integer("standIns.versionCode")); });
    bridge.define(MAIN_ACTIVITY, "getLanguage", engine::languageCode);
    // An unknown country is the four-letter text "null", not an empty string.
    bridge.define(CONSENT, "gdpr_getCountry", [] {
        const std::string country = engine::countryCode();
        return country.empty() ? "null" : country;
    });
}

void StandIns::definePages() {
    bridge.define(CONSENT, "gdpr_openUrl", engine::openUrl);
    bridge.define(SHARING, "goShare", [] { openConfiguredPage("standIns.pages.share"); });
    bridge.define(MAIN_ACTIVITY, "goGoogleVarnolt", [] { openConfiguredPage("standIns.pages.makersStore"); });
    // The store page of another app, which is not the review page of this one. The id comes from a downloaded
    // catalogue, and must not be able to lead anywhere else.
    bridge.define(MAIN_ACTIVITY, "goMarketApp", [](int32_t /*market*/, const std::string& package) {
        openConfiguredPage("standIns.pages.otherApp", queryValue(package));
    });
}

void StandIns::defineStore() {
    bridge.define(STORE_CLIENT, "price", testPrice);
    bridge.define(STORE_CLIENT, "purchase", [this](const std::string& productId) {
        engine::logInfo("store stand-in", productId + " is handed over without payment");
        // The task keeps its own copy of the id, since the reference may end with the call.
        worker.post([productId] { notices::consumeProductSuccess(productId); });
    });
}

void StandIns::announceMoreGames() {
    const auto announce = [] {
        // With no catalogue to fetch, all that would come of it is a complaint in the log at every launch.
        if (config::text("moreGames.address").empty()) return;
        for (const std::string& package : config::textList("standIns.moreGames.installed"))
            notices::NativeInstallPackage(package);
        notices::NativeMoreSet("AOS_PACKAGE", config::text("standIns.moreGames.imageType"), engine::countryCode(),
                               config::text("app.packageId"), "", config::flag("standIns.moreGames.portrait"),
                               config::flag("standIns.moreGames.deny"));
    };
    // The task reads its settings when it runs, not when it is posted.
    worker.post(announce, answerDelay());
}

}  // namespace desktop
