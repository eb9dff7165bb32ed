// The three values without which an archive can be neither written nor read. Whoever holds the program's settings
// turns them into this; the emulator reads no settings itself. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "emulator/rom/arc_file.h"

struct ArchiveSettings {
    // Nothing, unless the offset is one that a file can have and the generator is "0x" and eight hexadecimal digits.
    static std::optional<ArchiveSettings> parse(std::string_view key, int64_t startOffset, std::string_view generator);

    // The reader's input. It points into this object, and into `file` if one is given.
    ARCDATAINFO readerInput(std::span<const uint8_t> file = {}) const;

    std::vector<uint8_t> key;
    int32_t startOffset = 0;
    uint32_t generator = 0;
};
