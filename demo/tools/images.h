// The ROM images while the build makes them: one file for each archive entry, named by the entry's number.

#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace demo {

using Bytes = std::vector<uint8_t>;

std::filesystem::path imagePath(const std::filesystem::path& folder, int entry);

// These end the program with a message when they fail, which stops the build.
[[noreturn]] void fail(const std::string& message);
Bytes readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);

}  // namespace demo
