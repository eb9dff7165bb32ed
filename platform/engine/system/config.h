// The program's settings: the asset config.json, read on first use, overridden key by key. Any thread.
//
// A key is the dotted path of a value, such as "archive.startOffset". The asset declares every key and, by its
// default, the key's type. Looking up any other key or type is logged and gives an empty text, 0 or false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::config {

inline constexpr char DEFAULTS_FILE[] = "config.json";
// Of the asset and of each file of overrides. Far more than all the settings need, and little enough memory.
inline constexpr size_t LARGEST_FILE_BYTES = 1 << 20;

std::string text(std::string_view key);
int64_t integer(std::string_view key);
double number(std::string_view key);
bool flag(std::string_view key);
std::vector<std::string> textList(std::string_view key);
std::vector<int64_t> integerList(std::string_view key);

// Takes over the values of a JSON file laid out like the asset. If the file cannot be read, names an unknown key or
// gives a value of the wrong type, nothing changes and the result is one line that says so.
[[nodiscard]] std::optional<std::string> overrideFromFile(const std::string& path);
// The same for a JSON text.
[[nodiscard]] std::optional<std::string> overrideFromJson(std::string_view json);

// Override one value. An unknown key or a wrong type is logged and changes nothing.
void setText(std::string_view key, std::string_view value);
void setInteger(std::string_view key, int64_t value);
void setFlag(std::string_view key, bool value);

// Forgets every override. The asset is read again on the next use.
void reset();

}  // namespace engine::config
