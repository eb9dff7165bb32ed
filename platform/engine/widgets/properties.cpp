/*
 * Reads typed values out of the JSON of a scene file, with a fallback for whatever is absent or of
 * the wrong kind. The getters test the kind of a value first and pass the result to `isGiven`,
 * which reports a key that is present but bad and stays silent about an absent one. Nested objects
 * carry the file's path along, so that their reports can name it too.
 */
#include "platform/engine/widgets/properties.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/engine/scene/missing.h"
#include "platform/engine/system/json.h"

namespace engine {
namespace {

// Far beyond any screen, and safe to turn into an int.
constexpr double LARGEST_NUMBER = 1e6;

bool isNumber(const Json::Value& value) { return value.isNumeric() && std::abs(value.asDouble()) <= LARGEST_NUMBER; }

// An empty list passes, whatever the predicate.
template <class Predicate>
bool isListOf(const Json::Value& value, Predicate isElement) {
    return value.isArray() && std::all_of(value.begin(), value.end(), isElement);
}

bool isNumbers(const Json::Value& value, size_t count) { return isListOf(value, isNumber) && value.size() == count; }

}  // namespace

Properties::Properties(Json::Value values, std::string filePath) : json(std::move(values)), path(std::move(filePath)) {}

Properties Properties::fromFile(const std::string& path) {
    std::optional<Json::Value> content = readJsonObject(path);
    // The report is all that happens: the caller gets an empty object, from which the getters
    // answer with their fallbacks.
    if (!content) reportMissing("the scene file \"" + path + "\" is missing or damaged");
    return {content ? std::move(*content) : Json::objectValue, path};
}

std::string Properties::text(const std::string& key) const {
    return isGiven(key, json[key].isString()) ? json[key].asString() : "";
}

bool Properties::flag(const std::string& key, bool fallback) const {
    return isGiven(key, json[key].isBool()) ? json[key].asBool() : fallback;
}

float Properties::number(const std::string& key, float fallback) const {
    return isGiven(key, isNumber(json[key])) ? json[key].asFloat() : fallback;
}

// Gives exactly `count` numbers or none at all, so `point` needs only to test for empty before it
// takes both.
std::vector<float> Properties::numbers(const std::string& key, size_t count) const {
    std::vector<float> result;
    if (isGiven(key, isNumbers(json[key], count)))
        for (const Json::Value& element : json[key]) result.push_back(element.asFloat());
    return result;
}

Point Properties::point(const std::string& key, Point fallback) const {
    const std::vector<float> pair = numbers(key, 2);
    return pair.empty() ? fallback : Point{pair[0], pair[1]};
}

// One bad pair rejects the whole list, so the remaining points never close up around a gap.
std::vector<Point> Properties::points(const std::string& key) const {
    std::vector<Point> result;
    if (isGiven(key, isListOf(json[key], [](const Json::Value& pair) { return isNumbers(pair, 2); })))
        for (const Json::Value& pair : json[key]) result.push_back({pair[0].asFloat(), pair[1].asFloat()});
    return result;
}

// Written in the file as a pair, width first, and so read as a point, with the fallback carried
// through in the same form.
Size Properties::size(const std::string& key, Size fallback) const {
    const Point corner = point(key, {fallback.width, fallback.height});
    return {corner.x, corner.y};
}

Color Properties::color(const std::string& key, Color fallback) const {
    const std::string code = text(key);
    const char* const end = code.data() + code.size();
    uint32_t rgb = 0;
    // The length is tested first, so the indexing stays within the text. Parsing must reach the
    // end, which turns down "#12345g", where it stops at the g.
    const bool wellFormed = code.size() == 7 && code[0] == '#' && std::from_chars(&code[1], end, rgb, 16).ptr == end;
    if (!isGiven(key, wellFormed)) return fallback;
    // The casts keep the lowest byte of each shift: "#ff8000" gives 255, 128 and 0.
    return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)};
}

Properties Properties::object(const std::string& key) const {
    return {isGiven(key, json[key].isObject()) ? json[key] : Json::objectValue, path};
}

std::vector<Properties> Properties::objects(const std::string& key) const {
    std::vector<Properties> result;
    if (isGiven(key, isListOf(json[key], [](const Json::Value& element) { return element.isObject(); })))
        for (const Json::Value& element : json[key]) result.emplace_back(element, path);
    return result;
}

// Fills in only whole keys: {a: 1} over {a: 2, b: 3} gives {a: 1, b: 3}. An object under a key
// that both have is not merged but stays as it is here, and reports go on naming this object's
// file.
Properties Properties::over(const Properties& defaults) const {
    Properties merged = *this;
    for (const std::string& key : defaults.json.getMemberNames())
        if (!has(key)) merged.json[key] = defaults.json[key];
    return merged;
}

void Properties::reportBad(const std::string& key) const {
    const std::string name = json["name"].isString() ? " of \"" + json["name"].asString() + "\"" : "";
    reportMissing("the scene file \"" + path + "\" has a bad \"" + key + "\"" + name);
}

// An absent key reads as a JSON null, which fails the callers' tests of kind, so the answer is
// false for it as well and the fallback is used.
bool Properties::isGiven(const std::string& key, bool isOfRightKind) const {
    if (has(key) && !isOfRightKind) reportBad(key);
    return isOfRightKind;
}

}  // namespace engine
