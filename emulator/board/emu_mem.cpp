/*
 * Cuts one zeroed vector into views of ROM, RAM and scratch; since the views point into that
 * vector, each new allocation has to renew them all.
 */
#include "emulator/board/emu_mem.h"

#include <algorithm>

#include "emulator/board/allocate.h"

bool emuMem::allocMem(int32_t romSize, int32_t ramSize, int32_t scratchSize) {
    // The old block goes first, so a refused size leaves empty views rather than the earlier
    // contents.
    release();
    if (romSize < 0 || ramSize < 0 || scratchSize < 0) return false;
    if (!allocateZeroed(storage, int64_t{romSize} + ramSize + scratchSize)) return false;
    const std::span all{storage};
    rom = all.first(romSize);
    ramAndScratch = all.subspan(romSize);
    ram = ramAndScratch.first(ramSize);
    block = all.first(rom.size() + ram.size());
    return true;
}

void emuMem::release() {
    storage = std::vector<uint8_t>();
    rom = ram = block = ramAndScratch = {};
}

bool emuMem::importRomData(uint32_t offset, const uint8_t* data, int32_t length) {
    // Adding in 64 bits keeps an offset near the top of the 32-bit range from wrapping round to a
    // small sum that would pass.
    if (length < 0 || uint64_t{offset} + length > rom.size()) return false;
    std::copy_n(data, length, rom.begin() + offset);
    return true;
}

bool emuMem::saveState(uint8_t** cursor) const {
    *cursor = std::copy(ram.begin(), ram.end(), *cursor);
    return true;
}

bool emuMem::loadState(const uint8_t** cursor) {
    std::copy_n(*cursor, ram.size(), ram.begin());
    *cursor += ram.size();
    return true;
}
