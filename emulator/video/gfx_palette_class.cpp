/*
 * Copies colour words from palette RAM into host order on request; setup only zeroes the cache, so
 * entries read as 0 until decoded.
 */
#include "emulator/video/gfx_palette_class.h"

#include "emulator/board/allocate.h"
#include "emulator/board/byte_order.h"

bool gfxPaletteClass::setup(const uint8_t* paletteRam, int32_t size, int32_t bitsPerEntry, int32_t entries) {
    if (!paletteRam || size < 0 || bitsPerEntry != 16 || !allocateZeroed(words, entries)) return false;
    ram = {paletteRam, static_cast<size_t>(size)};
    return true;
}

void gfxPaletteClass::decode(uint32_t first, uint32_t count) {
    // Subtracting first avoids the overflow that first + count could cause.
    for (uint32_t index = first; index < words.size() && index - first < count; ++index) {
        words[index] = readValue<uint16_t>(ram, index * 2);
    }
}

void gfxPaletteClass::decodeAll() { decode(0, static_cast<uint32_t>(words.size())); }
