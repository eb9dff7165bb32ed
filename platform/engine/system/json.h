// Reading JSON without exceptions. Any thread.
#pragma once

#include <json/value.h>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The text must be one object and nothing else. Otherwise `problem` gets one line on what is wrong and where.
std::optional<Json::Value> parseJsonObject(std::string_view text, std::string& problem);

// The object in a file or asset. One that is missing or damaged is logged with its name.
std::optional<Json::Value> readJsonObject(std::string_view name);

}  // namespace engine
