/*
 * Keeps the settings as two flat maps from dotted key to JSON value: the defaults from the asset,
 * which fix the keys and their types, and the current values, which start as a copy and take the
 * overrides. Each override, single or from a whole file, passes through applyOverrides, and each
 * look-up through lookUp. Both lock the one mutex and load the asset if that has not happened yet.
 */
#include "platform/engine/system/config.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/engine/base/file_utils.h"
#include "platform/engine/base/log.h"
#include "platform/engine/system/json.h"

namespace engine::config {
namespace {

constexpr std::string_view TAG = "settings";

// A kind of value that a setting can have: the words for it in messages, and the JsonCpp test that
// a value, or each item of a list, must pass. An empty list passes for both kinds of list.
struct Type {
    std::string_view name;
    bool (Json::Value::*isItem)() const;
    bool isList = false;

    bool admits(const Json::Value& value) const {
        if (!isList) return (value.*isItem)();
        return value.isArray() && std::all_of(value.begin(), value.end(), std::mem_fn(isItem));
    }
};

constexpr Type TEXT{"a text", &Json::Value::isString};
constexpr Type FLAG{"true or false", &Json::Value::isBool};
constexpr Type INTEGER{"a whole number", &Json::Value::isInt64};
// JsonCpp's isDouble holds for whole numbers too, so a setting with the default 0.5 can be
// overridden with 2.
constexpr Type NUMBER{"a number", &Json::Value::isDouble};
constexpr Type TEXT_LIST{"a list of texts", &Json::Value::isString, true};
constexpr Type INTEGER_LIST{"a list of whole numbers", &Json::Value::isInt64, true};

// A default written with a decimal point declares a number, and an empty list a list of texts.
const Type& typeDeclaredBy(const Json::Value& value) {
    // Asked before the others because isInt64 also accepts a real value without a fraction: a
    // default of 2.0 would otherwise declare a whole number and refuse 2.5.
    if (value.type() == Json::realValue) return NUMBER;
    for (const Type* type : {&FLAG, &INTEGER, &TEXT_LIST, &INTEGER_LIST})
        if (type->admits(value)) return *type;
    return TEXT;
}

using Values = std::map<std::string, Json::Value, std::less<>>;

// Turns nested objects into dotted keys by recursion: {"archive": {"startOffset": 5}} becomes the
// single entry archive.startOffset with the value 5. Lists are kept whole as values.
Values flatten(const Json::Value& group, const std::string& prefix = {}) {
    Values values;
    for (const std::string& name : group.getMemberNames()) {
        // An empty object has no key to be checked by, other than its own.
        if (group[name].isObject() && !group[name].empty())
            values.merge(flatten(group[name], prefix + name + '.'));
        else
            values[prefix + name] = group[name];
    }
    return values;
}

struct Settings {
    // Without a readable asset there are no keys at all, so every look-up and override is then
    // refused as unknown.
    Values defaults = flatten(readJsonObject(DEFAULTS_FILE, LARGEST_FILE_BYTES).value_or(Json::objectValue));
    Values current = defaults;

    bool isGroup(const std::string& key) const {
        // Keys are sorted, so if any key lies under this one, the first that is not less than
        // "archive." is such a key.
        const auto next = defaults.lower_bound(key + '.');
        return next != defaults.end() && next->first.starts_with(key + '.');
    }
};

std::mutex settingsMutex;
// A null pointer from the very start, before any initializer runs, so that the first use decides
// when the asset is read.
constinit std::unique_ptr<Settings> loadedSettings;

// With the mutex held.
Settings& settings() {
    if (!loadedSettings) loadedSettings = std::make_unique<Settings>();
    return *loadedSettings;
}

std::string unknownKey(std::string_view key) { return "there is no setting " + quoted(key); }
std::string wrongType(std::string_view key, const Type& type) {
    return "the setting " + quoted(key) + " must be " + std::string{type.name};
}

// Null, which converts to every type's empty value, when the look-up fails.
Json::Value lookUp(std::string_view key, const Type& type) {
    std::lock_guard lock{settingsMutex};
    const auto found = settings().current.find(key);
    const bool known = found != settings().current.end();
    // Returns a copy, made while the mutex is held, so a later override or reset cannot pull the
    // value away from the caller.
    if (known && type.admits(found->second)) return found->second;
    logError(TAG, known ? wrongType(key, type) : unknownKey(key));
    return {};
}

std::optional<std::string> applyOverrides(const Values& overrides) {
    std::lock_guard lock{settingsMutex};
    // Checks every entry before the loop below writes the first one, so a single bad entry leaves
    // all settings as they were. Types are taken from the defaults and not from the current
    // values: a number overridden with 2 still accepts 2.5 afterwards.
    for (const auto& [key, value] : overrides) {
        if (settings().isGroup(key)) {
            if (value.isObject()) continue;
            return quoted(key) + " is a group of settings and must be an object";
        }
        const auto declared = settings().defaults.find(key);
        if (declared == settings().defaults.end()) return unknownKey(key);
        if (const Type& type = typeDeclaredBy(declared->second); !type.admits(value)) return wrongType(key, type);
    }
    for (const auto& [key, value] : overrides) settings().current[key] = value;
    return std::nullopt;
}

void setValue(std::string_view key, const Json::Value& value) {
    if (const auto problem = applyOverrides({{std::string{key}, value}})) logError(TAG, *problem);
}

}  // namespace

std::string text(std::string_view key) { return lookUp(key, TEXT).asString(); }
int64_t integer(std::string_view key) { return lookUp(key, INTEGER).asInt64(); }
double number(std::string_view key) { return lookUp(key, NUMBER).asDouble(); }
bool flag(std::string_view key) { return lookUp(key, FLAG).asBool(); }

std::vector<std::string> textList(std::string_view key) {
    std::vector<std::string> list;
    for (const Json::Value& item : lookUp(key, TEXT_LIST)) list.push_back(item.asString());
    return list;
}

std::vector<int64_t> integerList(std::string_view key) {
    std::vector<int64_t> list;
    for (const Json::Value& item : lookUp(key, INTEGER_LIST)) list.push_back(item.asInt64());
    return list;
}

std::optional<std::string> overrideFromFile(const std::string& path) {
    // Not an asset: a relative path starts at the working folder. A pipe that nobody writes would be waited on for
    // ever.
    Bytes content;
    // A result other than 0 is the error to report; the content is used only after 0.
    if (const int error = readRegularWithin(path, LARGEST_FILE_BYTES, content))
        return path + ": " + readProblem(error, LARGEST_FILE_BYTES);
    const std::string_view text{reinterpret_cast<const char*>(content.data()), content.size()};
    if (const auto problem = overrideFromJson(text)) return path + ": " + *problem;
    return std::nullopt;
}

std::optional<std::string> overrideFromJson(std::string_view json) {
    std::string problem;
    const std::optional<Json::Value> overrides = parseJsonObject(json, problem);
    return overrides ? applyOverrides(flatten(*overrides)) : problem;
}

void setText(std::string_view key, std::string_view value) { setValue(key, std::string{value}); }
void setInteger(std::string_view key, int64_t value) { setValue(key, value); }
void setFlag(std::string_view key, bool value) { setValue(key, value); }

void reset() {
    // Drops defaults and current values together; settings() builds both anew when next called.
    std::lock_guard lock{settingsMutex};
    loadedSettings.reset();
}

}  // namespace engine::config
