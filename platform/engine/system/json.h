// Reading JSON without exceptions. Any thread.
#pragma once

#include <json/value.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/base/file_utils.h"

namespace engine {

// The text must be one object and nothing else. Otherwise `problem` gets one line on what is wrong and where.
std::optional<Json::Value> parseJsonObject(std::string_view text, std::string& problem);

// The object in a file or asset. One that is missing, damaged or longer than `limit` bytes is logged with its name.
std::optional<Json::Value> readJsonObject(std::string_view name, size_t limit = NO_LIMIT);

}  // namespace engine
