// The memory of one processor: its ROM and, directly behind it, its RAM, in one zeroed block.
//
// The readers and writers take byte offsets and check no bounds; the buses, which must, go through the spans.
// Used only on the thread that runs the emulator.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "emulator/board/byte_order.h"

class emuMem {
public:
    emuMem() = default;
    emuMem(const emuMem&) = delete;
    emuMem& operator=(const emuMem&) = delete;

    // `scratchSize` more bytes follow the RAM. They are no part of the block proper, nor of a state image.
    bool allocMem(int32_t romSize, int32_t ramSize, int32_t scratchSize = 0);
    void release();

    // Fails, copying nothing, unless all of the data fits into the ROM.
    bool importRomData(uint32_t offset, const uint8_t* data, int32_t length);

    // Both move the cursor past the RAM bytes.
    bool saveState(uint8_t** cursor) const;
    bool loadState(const uint8_t** cursor);

    uint8_t* getRomMemory() const { return rom.data(); }
    uint8_t* getRamMemory() const { return ram.data(); }

    std::span<uint8_t> romBytes() const { return rom; }
    std::span<uint8_t> ramBytes() const { return ram; }
    std::span<uint8_t> blockBytes() const { return block; }
    std::span<uint8_t> ramAndScratchBytes() const { return ramAndScratch; }

    uint8_t getByteRom(uint32_t at) const { return rom.data()[at]; }
    uint16_t getWordRomLE(uint32_t at) const { return loadValue<uint16_t, LITTLE>(rom.data() + at); }
    uint16_t getWordRomBE(uint32_t at) const { return loadValue<uint16_t, BIG>(rom.data() + at); }
    uint32_t getLongWordRomLE(uint32_t at) const { return loadValue<uint32_t, LITTLE>(rom.data() + at); }
    uint32_t getLongWordRomBE(uint32_t at) const { return loadValue<uint32_t, BIG>(rom.data() + at); }

    uint8_t getByteRam(uint32_t at) const { return ram.data()[at]; }
    uint16_t getWordRamLE(uint32_t at) const { return loadValue<uint16_t, LITTLE>(ram.data() + at); }
    uint16_t getWordRamBE(uint32_t at) const { return loadValue<uint16_t, BIG>(ram.data() + at); }
    uint32_t getLongWordRamLE(uint32_t at) const { return loadValue<uint32_t, LITTLE>(ram.data() + at); }
    uint32_t getLongWordRamBE(uint32_t at) const { return loadValue<uint32_t, BIG>(ram.data() + at); }

    void setByteRom(uint32_t at, uint8_t value) { rom.data()[at] = value; }
    void setWordRomLE(uint32_t at, uint16_t value) { storeValue<uint16_t, LITTLE>(rom.data() + at, value); }
    void setWordRomBE(uint32_t at, uint16_t value) { storeValue<uint16_t, BIG>(rom.data() + at, value); }
    void setLongWordRomLE(uint32_t at, uint32_t value) { storeValue<uint32_t, LITTLE>(rom.data() + at, value); }
    void setLongWordRomBE(uint32_t at, uint32_t value) { storeValue<uint32_t, BIG>(rom.data() + at, value); }

    void setByteRam(uint32_t at, uint8_t value) { ram.data()[at] = value; }
    void setWordRamLE(uint32_t at, uint16_t value) { storeValue<uint16_t, LITTLE>(ram.data() + at, value); }
    void setWordRamBE(uint32_t at, uint16_t value) { storeValue<uint16_t, BIG>(ram.data() + at, value); }
    void setLongWordRamLE(uint32_t at, uint32_t value) { storeValue<uint32_t, LITTLE>(ram.data() + at, value); }
    void setLongWordRamBE(uint32_t at, uint32_t value) { storeValue<uint32_t, BIG>(ram.data() + at, value); }

private:
    static constexpr std::endian LITTLE = std::endian::little;
    static constexpr std::endian BIG = std::endian::big;

    std::vector<uint8_t> storage;
    // Views of the storage, kept ready because the buses take one for every access.
    std::span<uint8_t> rom, ram, block, ramAndScratch;
};
