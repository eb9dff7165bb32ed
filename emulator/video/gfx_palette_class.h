// A cache of the big-endian colour words (xBBBBBGGGGGRRRRR) in a palette RAM, in the host's byte order.
// Used only on the thread that runs the emulator.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class gfxPaletteClass {
public:
    // The RAM is not copied and must outlast the cache. Entries are always 16 bits wide.
    bool setup(const uint8_t* paletteRam, int32_t size, int32_t bitsPerEntry, int32_t entries);

    // Entries beyond the last are skipped.
    void decode(uint32_t first, uint32_t count);
    void decodeAll();
    // Does nothing: the driver has an entry decoded as it is written, so none is ever out of date.
    void setDirtyFlag(uint32_t /*index*/) {}

    uint16_t getColorData16(uint32_t index) const { return index < words.size() ? words[index] : 0; }
    std::span<const uint16_t> colourWords() const { return words; }

private:
    std::span<const uint8_t> ram;
    std::vector<uint16_t> words;
};
