/*
 * Parses text as strict JSON and accepts only an object at the root, reducing the parser's
 * exceptions and error list to one line, which readJsonObject logs with the file's name.
 */
#include "platform/engine/system/json.h"

#include <json/reader.h>

#include <memory>
#include <sstream>

#include "platform/engine/base/file_utils.h"
#include "platform/engine/base/log.h"

namespace engine {
namespace {

// The reader lists each error as a line "* Line 1, Column 2" and an indented line that explains it.
std::string firstError(const std::string& errors) {
    std::istringstream lines{errors};
    std::string place, reason;
    std::getline(lines.ignore(2), place);
    std::getline(lines >> std::ws, reason);
    return place + ": " + reason;
}

}  // namespace

std::optional<Json::Value> parseJsonObject(std::string_view text, std::string& problem) {
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    const std::unique_ptr<Json::CharReader> reader{builder.newCharReader()};

    Json::Value root;
    std::string errors;
    try {
        if (reader->parse(text.data(), text.data() + text.size(), &root, &errors) && root.isObject()) return root;
        // An array parses without any error, so an empty list here means valid JSON of the wrong
        // kind.
        problem = errors.empty() ? "not a JSON object" : firstError(errors);
    } catch (const Json::Exception&) {
        problem = "nested too deeply";
    }
    return std::nullopt;
}

std::optional<Json::Value> readJsonObject(std::string_view name, size_t limit) {
    const std::optional<std::string> text = readTextFile(name, limit);
    if (!text) return std::nullopt;
    std::string problem;
    std::optional<Json::Value> object = parseJsonObject(*text, problem);
    if (!object) logError("files", std::string{name} + " is damaged: " + problem);
    return object;
}

}  // namespace engine
