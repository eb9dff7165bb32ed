/*
 * Turns a key, a start offset and a textual generator into typed values, and lends them to the
 * archive reader without copying the key.
 */
#include "emulator/rom/archive_settings.h"

#include <charconv>

std::optional<ArchiveSettings> ArchiveSettings::parse(std::string_view key, int64_t startOffset,
                                                      std::string_view generator) {
    constexpr std::string_view PREFIX = "0x";
    constexpr size_t DIGITS = 8;
    // INT32_MAX itself is refused, because a file's size is an int32_t and the offset must lie
    // below it.
    if (startOffset < 0 || startOffset >= INT32_MAX) return std::nullopt;
    if (!generator.starts_with(PREFIX) || generator.size() != PREFIX.size() + DIGITS) return std::nullopt;

    ArchiveSettings settings{{key.begin(), key.end()}, static_cast<int32_t>(startOffset)};
    const char* end = generator.data() + generator.size();
    // Parsing stops at the first character that is no hexadecimal digit, so "0x12G45678" ends at
    // the G and is refused.
    if (std::from_chars(end - DIGITS, end, settings.generator, 16).ptr != end) return std::nullopt;
    return settings;
}

ARCDATAINFO ArchiveSettings::readerInput(std::span<const uint8_t> file) const {
    return {.data = file.data(),
            .size = static_cast<int32_t>(file.size()),
            .key = key.data(),
            .keyLength = static_cast<int32_t>(key.size()),
            .startOffset = startOffset,
            .generator = generator};
}
