// ROM images for a board, put together in memory by tests, fuzz targets and benchmarks.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "emulator/board/kelemu.h"
#include "emulator/board/title_driver_base.h"

using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint16_t>;

inline Words operator+(Words first, const Words& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

inline Bytes randomBytes(std::mt19937& random, size_t count) {
    Bytes bytes(count);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

struct RomSet {
    // Grows the entry as needed.
    void put(size_t entry, size_t offset, const Bytes& bytes) {
        Bytes& image = entries.at(entry);
        if (image.size() < offset + bytes.size()) image.resize(offset + bytes.size());
        std::copy(bytes.begin(), bytes.end(), image.begin() + offset);
    }

    // Spreads words over the two entries that hold their high and their low bytes.
    void putSplit(size_t highEntry, size_t wordOffset, const Words& words) {
        for (const uint16_t word : words) {
            put(highEntry, wordOffset, {static_cast<uint8_t>(word >> 8)});
            put(highEntry + 1, wordOffset++, {static_cast<uint8_t>(word)});
        }
    }

    // Hands the images to `setup(images, sizes, count)`.
    template <class Setup>
    bool offer(Setup setup) const {
        std::vector<const uint8_t*> images;
        std::vector<int32_t> sizes;
        for (const Bytes& image : entries) {
            images.push_back(image.empty() ? nullptr : image.data());
            sizes.push_back(static_cast<int32_t>(image.size()));
        }
        return setup(images.data(), sizes.data(), static_cast<int32_t>(entries.size()));
    }

    bool setupEmulator(int32_t titleType) const {
        return offer([&](auto... list) { return kelemu_setupEmulator(titleType, list...); });
    }

    // Makes a new board current and returns it, or null when its set-up fails.
    template <class Driver>
    Driver* start() const {
        auto* const board = new Driver;
        kelemu_setTitleDriver(board);
        return offer([&](auto... list) { return board->setup(list...); }) ? board : nullptr;
    }

    std::vector<Bytes> entries = std::vector<Bytes>(28);
};

// 68000 instructions that many of the programs need.
namespace m68k {

inline Words longWord(uint32_t value) { return {highHalf(value), lowHalf(value)}; }
// MOVE.W #value,address
inline Words poke(uint32_t address, uint16_t value) { return Words{0x33FC, value} + longWord(address); }
// MOVE.W from,to
inline Words copy(uint32_t from, uint32_t to) { return Words{0x33F9} + longWord(from) + longWord(to); }
// ADDQ.W #1,address
inline Words count(uint32_t address) { return Words{0x5279} + longWord(address); }
inline Words jsr(uint32_t address) { return Words{0x4EB9} + longWord(address); }
inline Words jmp(uint32_t address) { return Words{0x4EF9} + longWord(address); }
inline Words setSr(uint16_t value) { return {0x46FC, value}; }

inline const Words RTS{0x4E75};
inline const Words RTE{0x4E73};
inline const Words IDLE{0x60FE};  // BRA.S to itself.

constexpr uint32_t LEVEL_4_VECTOR = 0x70;
constexpr uint32_t START = 0x400;
constexpr uint32_t INTERRUPT_ROUTINE = 0x200;

}  // namespace m68k

// The main title's images. To begin with, the main processor idles, the sound processor halts and the signal processor
// goes to sleep.
struct HalvexRoms : RomSet {
    // The planes of each character set, the pen's highest bit first.
    struct Planes {
        std::vector<size_t> entries;
        size_t size;
    };
    static inline const Planes TEXT{{10, 9, 8}, 0x4000}, FOREGROUND{{18, 17, 15, 16}, 0x10000},
        BACKGROUND{{14, 13, 12, 11}, 0x8000}, SPRITES{{22, 21, 20, 19}, 0x10000};

    static constexpr uint16_t SIGNAL_ROUTINE = 0x30;

    HalvexRoms() {
        main(0, m68k::longWord(0x034000) + m68k::longWord(m68k::START));
        main(m68k::LEVEL_4_VECTOR, m68k::longWord(m68k::INTERRUPT_ROUTINE));
        main(m68k::START, m68k::IDLE);
        sound(0, {0x76});
        signal(0, {0xF900, 0x0021, 0xF900, SIGNAL_ROUTINE});  // B to the idle loop; on an interrupt, B to the routine.
    }

    void main(uint32_t address, const Words& words) {
        putSplit(address < 0x20000 ? 6 : 26, address % 0x20000 / 2, words);
    }
    void sound(uint16_t address, const Bytes& bytes) { put(25, address, bytes); }
    void signal(uint16_t address, const Words& words) { putSplit(23, address, words); }

    // About half of the pixels get pen 0.
    void randomGraphics(std::mt19937& random) {
        for (const Planes& set : {TEXT, FOREGROUND, BACKGROUND, SPRITES}) {
            const Bytes opaque = randomBytes(random, set.size);
            for (const size_t entry : set.entries) {
                entries[entry] = randomBytes(random, set.size);
                for (size_t i = 0; i < set.size; ++i) entries[entry][i] &= opaque[i];
            }
        }
    }
};
