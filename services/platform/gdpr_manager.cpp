/*
 * Compares the device's country with a fixed list and keeps the outcome, together with the
 * player's answer, in the consent record. The start-up step has to run before the question whether
 * to ask, which reads only the record and not the country. Nothing is cached here, so each change
 * goes through the repository.
 */
#include "services/platform/gdpr_manager.h"

#include <algorithm>
#include <array>

#include "platform/java/bridge.h"
#include "services/data/repositories.h"
#include "services/platform/java_classes.h"
#include "services/platform/letter_case.h"
#include "services/platform/service_url.h"

namespace {

// The European Union with the United Kingdom, then Iceland, Liechtenstein and Norway.
constexpr std::array CONSENT_COUNTRIES{
    "AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "ES", "FI", "FR", "GB", "GR", "HR", "HU", "IE",
    "IT", "LT", "LU", "LV", "MT", "NL", "PL", "PT", "RO", "SE", "SI", "SK", "IS", "LI", "NO",
};

}  // namespace

GdprManager& GdprManager::getInstance() {
    static GdprManager manager;
    return manager;
}

bool GdprManager::init() {
    const bool applies = isEuCountry();
    // Both outcomes are written, so a record enabled in one country is disabled again once the
    // device starts up in another outside the list.
    GdprRepository{}.update([&](Gdpr& consent) { applies ? consent.enable() : consent.disable(); });
    return true;
}

bool GdprManager::isEuCountry() const {
    // The "null" of a device without a country begins with none of the codes.
    const std::string country = gdpr_getDeviceCountry();
    // Only the beginning has to match, in either case: "de" and "DE-BY" both count as "DE". An
    // empty country matches nothing.
    return std::ranges::any_of(CONSENT_COUNTRIES,
                               [&](const char* code) { return startsWithIgnoringCase(country, code); });
}

bool GdprManager::needGdprConsent() const {
    const std::shared_ptr<Gdpr> consent = GdprRepository{}.load();
    return consent->isEnabled() && !consent->isAgreed();
}

void GdprManager::setAgree() {
    GdprRepository{}.update([](Gdpr& consent) { consent.agree(); });
}

void GdprManager::setDisAgree() {
    GdprRepository{}.update([](Gdpr& consent) { consent.disAgree(); });
}

void GdprManager::goDetailView() {
    // An empty address skips the call to Java.
    const std::string url = serviceUrl("pages.consentServer", "/GdprServer/aosdesc.html");
    if (!url.empty()) java::callStatic(java_classes::CONSENT, "gdpr_openUrl", url);
}

std::string gdpr_getDeviceCountry() { return java::callStatic<std::string>(java_classes::CONSENT, "gdpr_getCountry"); }
