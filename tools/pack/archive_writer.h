// Writes the ROM archive format. The same entries and settings always give the same bytes. Any thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "emulator/rom/archive_settings.h"

namespace archive {

enum class Storage { PACKED, UNPACKED };

// An archive too short to contain the start offset is padded with bytes that the reader ignores.
std::vector<uint8_t> write(std::span<const std::vector<uint8_t>> entries, const ArchiveSettings& settings,
                           Storage storage = Storage::PACKED);

}  // namespace archive
