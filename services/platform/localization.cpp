/*
 * Fetches texts from the Java side and picks the scene file that suits the language. The two
 * language tests have different sources: scene files follow the engine's language, while the
 * Korean test at the end asks the main activity.
 */
#include "services/platform/localization.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/engine/system/device.h"
#include "platform/java/bridge.h"
#include "services/platform/java_classes.h"
#include "services/platform/letter_case.h"

namespace {

// Each entry must contain ".csb", because the suffix is inserted in front of it and a failed
// search would make the insertion throw.
constexpr std::array<std::string_view, 2> SCENES_WITH_KOREAN_VARIANT{"scene/menu_main.csb", "scene/menu_stage.csb"};

}  // namespace

Localization& Localization::instance() {
    static Localization localization;
    return localization;
}

std::string Localization::text(const std::string& key) {
    return java::callStatic<std::string>(java_classes::APPLICATION, "getString", key);
}

CSLocalizeMap& CSLocalizeMap::instance() {
    static CSLocalizeMap map;
    return map;
}

std::string CSLocalizeMap::localize(std::string path) {
    const bool hasVariant = std::ranges::count(SCENES_WITH_KOREAN_VARIANT, path) > 0;
    // In Korean, "scene/menu_main.csb" becomes "scene/menu_main_kr.csb".
    if (hasVariant && engine::currentLanguage() == engine::Language::Korean) path.insert(path.find(".csb"), "_kr");
    return path;
}

std::string getDeviceLanguage() { return java::callStatic<std::string>(java_classes::MAIN_ACTIVITY, "getLanguage"); }

bool isDeviceLanguageKorean() { return startsWithIgnoringCase(getDeviceLanguage(), "ko"); }
