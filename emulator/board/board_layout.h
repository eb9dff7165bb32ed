// The facts that tell one title's board from another's, as far as they fit into a table.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "emulator/board/address_range.h"

enum class RomRegion { MAIN, SOUND, SIGNAL, VIDEO };

// Where an entry of the ROM archive goes. A step of 2 fills every other byte.
struct RomMount {
    int32_t entry;
    RomRegion region;
    uint32_t destination;
    int32_t step = 1;
};

struct StateHeader {
    std::array<char, 4> magic{};
    int32_t titleId = 0;
    int32_t version = 1;

    template <class Cursor>
    constexpr void fields(Cursor& at) {
        at(magic, titleId, version);
    }
    bool operator==(const StateHeader&) const = default;
};

struct BoardLayout {
    float frameRate;
    int32_t mainClock;
    bool hasSignalCpu;
    // The ROM windows follow each other from address 0, so that an address is its own offset in the ROM.
    AddressRange romWindow1;
    std::optional<AddressRange> romWindow2;
    AddressRange ramWindow;
    int32_t videoRomSize;
    std::span<const RomMount> mounts;
    std::span<const uint32_t> hooks;
    StateHeader stateHeader;
};

// The rest is the same on every board.
constexpr int32_t MAX_ROM_IMAGES = 32;

constexpr int32_t SOUND_CLOCK = 3'500'000;
constexpr int32_t SOUND_ROM_SIZE = 0x8000;
constexpr AddressRange SOUND_RAM{0x8000, 0x87FF};
constexpr uint16_t DIFFICULTY_DIP_PORT = 0x50;
constexpr float FM_SAMPLE_RATE = 48'611.11f;
constexpr int32_t OUTPUT_RATE = 48'000;

constexpr int32_t SIGNAL_CLOCK = 14'000'000;
constexpr int32_t SIGNAL_ROM_SIZE = 0x1000;
constexpr int32_t SIGNAL_RAM_SIZE = 0x100;
