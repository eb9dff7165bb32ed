/*
 * Reads two kinds of JSON catalogue and works out file names for pictures. The main catalogue
 * leads from the app's package to a category and from there to an address; a category catalogue
 * yields a rate, picture addresses and the apps to offer on this device. Both are read through one
 * helper, which turns malformed JSON and wrongly typed values into an empty result, so callers see
 * no exception from the JSON library.
 */
#include "services/platform/more_catalogue.h"

#include <json/reader.h>
#include <json/value.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

#include "services/platform/letter_case.h"

namespace {

// What the catalogues write, and what stands in, for a value that is not given.
constexpr const char* NOT_GIVEN = "empty";
constexpr const char* NO_CATEGORY = "none";

// The field names that differ by platform. They must match the documents letter for letter: a key
// that is not found reads as not given, which for a country list means no restriction.
struct EntryKeys {
    const char* id;
    const char* allowedCountries;
    const char* deniedCountries;
};
constexpr EntryKeys ANDROID_KEYS{"AOS_PACKAGE", "AOS_ALLOW_CONTRY_CODE", "AOS_DENY_CONTRY_CODE"};
constexpr EntryKeys IOS_KEYS{"iOS_APPID", "IOS_ALLOW_CONTRY_CODE", "IOS_DENY_CONTRY_CODE"};

// Hands the parsed document to `read`. The library throws when nesting goes too deep or a value is not of the type
// that is asked for.
template <class Read>
auto readDocument(std::string_view json, Read read) -> decltype(read(Json::Value{})) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["allowTrailingCommas"] = false;
    const std::unique_ptr<Json::CharReader> reader{builder.newCharReader()};
    // The reading is inside the try block as well as the parsing, since a conversion such as asInt
    // throws only when the value is asked for.
    try {
        Json::Value root;
        if (!reader->parse(json.data(), json.data() + json.size(), &root, nullptr)) return std::nullopt;
        return read(root);
    } catch (const Json::Exception&) {
        return std::nullopt;
    }
}

// The fallback serves only a missing key. An explicit null reads as an empty text, and an array or
// object throws, which discards the whole document.
std::string textOf(const Json::Value& object, const std::string& key, const char* fallback = NOT_GIVEN) {
    return object.get(key, fallback).asString();
}

bool isBlank(std::string_view text) { return text.empty() || equalsIgnoringCase(text, NOT_GIVEN); }

// Whether any item of a list separated by vertical bars passes the test.
template <class Test>
bool anyListed(std::string_view list, Test test) {
    // For "KR|JP" the items start at 0 and 3, and the next start, 6, is past the size of 5 and
    // ends the loop. An empty list still has one item, the empty text.
    for (size_t start = 0; start <= list.size();) {
        const size_t end = std::min(list.find('|', start), list.size());
        if (test(list.substr(start, end - start))) return true;
        start = end + 1;
    }
    return false;
}

// An allow list overrides a deny list, and "all" restricts nothing in either.
bool isOfferedIn(std::string_view country, std::string_view allowed, std::string_view denied) {
    const auto restricts = [](std::string_view list) { return !isBlank(list) && !equalsIgnoringCase(list, "all"); };
    // With "KR|JP" allowed and "KR" denied, KR is offered. With "all" allowed and "KR" denied, the
    // deny list decides, and KR is not.
    if (!restricts(allowed) && !restricts(denied)) return true;
    // An unknown country cannot be checked against a list, so any restriction rules the app out.
    if (country.empty()) return false;

    // Two letters decide, so a country of "KR" also matches an item such as "kr-x".
    const auto isCountry = [&](std::string_view code) {
        return equalsIgnoringCase(code.substr(0, 2), country.substr(0, 2));
    };
    return restricts(allowed) ? anyListed(allowed, isCountry) : !anyListed(denied, isCountry);
}

bool barsPackage(const Json::Value& root, std::string_view package) {
    const std::string barred = textOf(root, "DENY_APPID");
    return !isBlank(barred) && anyListed(barred, [&](std::string_view id) { return equalsIgnoringCase(id, package); });
}

std::vector<std::string> readExtraAddresses(const Json::Value& root, const MoreDevice& device) {
    const std::array<const char*, CategoryCatalogue::EXTRA_PICTURES> keys{
        device.screen == VARN_SCREEN_LANDSCAPE ? "BG_IMG_URL_ROW" : "BG_IMG_URL_COL",
        "GOTIT_IMG_URL",
        "ICONBACK_IMG_URL",
        "MORE_IMG_URL",
        "START_IMG_URL",
        "X_IMG_URL",
    };
    std::vector<std::string> addresses;
    for (const char* key : keys) {
        const std::string address = textOf(root, key);
        // The first address not given ends the list, so what is returned belongs to the leading
        // keys in order. The caller recognises an incomplete set by its length.
        if (equalsIgnoringCase(address, NOT_GIVEN)) break;
        addresses.push_back(address + device.imageSuffix);
    }
    return addresses;
}

std::vector<CategoryCatalogue::App> readApps(const Json::Value& entries, const MoreDevice& device) {
    const EntryKeys& keys = device.platform == VARN_OS_IOS ? IOS_KEYS : ANDROID_KEYS;
    std::vector<CategoryCatalogue::App> apps;
    for (const Json::Value& entry : entries) {
        // Only accepted apps count towards the limit; entries that are skipped take up no place.
        if (apps.size() == CategoryCatalogue::MOST_APPS) break;
        const std::string allowed = textOf(entry, keys.allowedCountries);
        const std::string denied = textOf(entry, keys.deniedCountries);
        const std::string id = textOf(entry, keys.id);
        const std::string icon = textOf(entry, "IMG_URL");
        // An app is not offered on its own device screen, and an entry without an id or icon
        // cannot be shown.
        if (isBlank(id) || isBlank(icon) || equalsIgnoringCase(id, device.package)) continue;
        if (isOfferedIn(device.country, allowed, denied)) apps.push_back({id, icon + device.imageSuffix});
    }
    return apps;
}

}  // namespace

std::optional<std::string> readMainCatalogue(std::string_view json, const std::string& package) {
    return readDocument(json, [&](const Json::Value& root) -> std::optional<std::string> {
        // A document without "APPS" gives a null value here, and looking up a key in that yields
        // the fallback.
        const std::string category = textOf(root["APPS"], package, NO_CATEGORY);
        if (startsWithIgnoringCase(category, NO_CATEGORY)) return std::nullopt;
        std::string address = textOf(root["CATEGORYS"], category, NO_CATEGORY);
        if (startsWithIgnoringCase(address, NO_CATEGORY)) return std::nullopt;
        return address;
    });
}

std::optional<CategoryCatalogue> readCategoryCatalogue(std::string_view json, const MoreDevice& device) {
    return readDocument(json, [&](const Json::Value& root) -> std::optional<CategoryCatalogue> {
        const Json::Value& entries = root["PACKAGE"];
        // A missing list is accepted and gives no apps, but any other type is refused. A catalogue
        // that bars this package gives no result at all.
        if (!(entries.isArray() || entries.isNull()) || barsPackage(root, device.package)) return std::nullopt;

        using RateLimits = std::numeric_limits<int16_t>;
        const int rate = root.get("RATE", CategoryCatalogue::DEFAULT_RATE).asInt();

        CategoryCatalogue catalogue;
        // Clamped before it is narrowed: 70000 becomes 32767, where the cast alone would wrap it
        // to 4464.
        catalogue.rate = static_cast<int16_t>(std::clamp<int>(rate, RateLimits::min(), RateLimits::max()));
        catalogue.extraAddresses = readExtraAddresses(root, device);
        // Apps are read only when every extra picture has an address. Otherwise the catalogue is
        // still returned, with its rate and no apps read.
        if (catalogue.extraAddresses.size() == CategoryCatalogue::EXTRA_PICTURES)
            catalogue.apps = readApps(entries, device);
        return catalogue;
    });
}

std::optional<std::string> pictureFileName(std::string_view address) {
    const size_t slash = address.rfind('/');
    // "a/b/icon.webp" gives "icon.webp", and an address without a slash is taken whole. One that
    // ends in a slash leaves an empty name, which is refused below.
    const std::string name{slash == std::string_view::npos ? address : address.substr(slash + 1)};
    const auto isForbidden = [](char letter) { return letter == '\0' || letter == '\\'; };
    // A leading dot would allow "." and "..", which name directories. A backslash separates paths
    // on some systems, and a null character would cut the name short in C functions.
    if (name.empty() || name.starts_with('.') || std::ranges::any_of(name, isForbidden)) return std::nullopt;
    return name;
}
