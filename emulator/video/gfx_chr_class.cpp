/*
 * Turns planar or packed graphics ROM data into one byte per pen and records which characters are
 * blank. After setup has sized the buffers, a decoder asks pensToDecode for a character's bytes,
 * fills them and hands the same span to noteDecoded. An empty span stands for every refusal, so
 * the fill loops and noteDecoded then do nothing and the decoders need no checks of their own.
 */
#include "emulator/video/gfx_chr_class.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "emulator/board/allocate.h"
#include "emulator/board/byte_order.h"

namespace {

// A plane's byte spread over eight pens, the leftmost pixel (bit 7) first in memory.
constexpr auto SPREAD_BITS = [] {
    std::array<uint64_t, 256> table{};
    for (size_t byte = 0; byte < table.size(); ++byte) {
        std::array<uint8_t, 8> pixels{};
        for (size_t x = 0; x < pixels.size(); ++x) pixels[x] = byte >> (7 - x) & 1;
        // The cast keeps the memory order, so copying the word out puts the leftmost pixel first
        // on a host of either byte order.
        table[byte] = std::bit_cast<uint64_t>(pixels);
    }
    return table;
}();

// With an interleave of 2, row 3 of character 1 is at (64 + 24) / 8 * 2 = 22, so its planes come
// from 22, 23, 0x40016 and 0x40017.
constexpr gfxChrClass::PlaneOffsets PAIRED_PLANES{0, 1, 0x40000, 0x40001};

}  // namespace

bool gfxChrClass::setup(const uint8_t* rom, int32_t length, int32_t characterWidth, int32_t characterHeight,
                        int32_t planes, const PlaneOffsets& offsets) {
    release();
    if (!rom || characterWidth < 1 || characterHeight < 1) return false;
    const int64_t pixels = int64_t{characterWidth} * characterHeight;
    const int64_t sourceBytes = pixels * planes / 8;
    // Also refuses a plane count of zero or less, which would otherwise reach the division below.
    if (sourceBytes < 1 || length < sourceBytes) return false;

    const int64_t count = length / sourceBytes;
    if (!allocateZeroed(pens, count * pixels + 2 * OVERREAD) || !allocateZeroed(contents, count)) return false;
    source = {rom, static_cast<size_t>(length)};
    planeOffsets = offsets;
    width = characterWidth;
    height = characterHeight;
    pensPerCharacter = static_cast<size_t>(pixels);
    return true;
}

void gfxChrClass::release() { *this = {}; }

void gfxChrClass::decodeChr(int32_t character) { decodePlanes(character, 8, PAIRED_PLANES, 2); }

void gfxChrClass::decodeChr_halvex(int32_t character) { decodePlanes(character, 8, planeOffsets, 1); }

void gfxChrClass::decodeChr_halvexText(int32_t character) {
    decodePlanes(character, 8, std::span{planeOffsets}.first(3), 1);
}

void gfxChrClass::decodeChr_halvexSpr(int32_t character) { decodePlanes(character, 16, planeOffsets, 1); }

void gfxChrClass::decodeChr_quorrin(int32_t character) {
    const std::span<uint8_t> target = pensToDecode(character, 16);
    for (size_t i = 0; i < target.size(); ++i) {
        const auto pair = readValue<uint8_t>(source, (character * target.size() + i) / 2);
        target[i] = i % 2 == 0 ? pair >> 4 : pair & 0x0F;
    }
    noteDecoded(character, target);
}

void gfxChrClass::decodeEvery(Decoder decoder) {
    for (int32_t character = 0; character < characterCount(); ++character) (this->*decoder)(character);
}

std::span<uint8_t> gfxChrClass::pensToDecode(int32_t character, int32_t side) {
    if (width != side || height != side || character < 0 || character >= characterCount()) return {};
    // UNDECODED is the enumeration's zero value, so freshly zeroed contents mark each character as
    // still to be decoded.
    if (contents[character] != Content::UNDECODED) return {};
    return std::span{pens}.subspan(OVERREAD + character * pensPerCharacter, pensPerCharacter);
}

void gfxChrClass::noteDecoded(int32_t character, std::span<const uint8_t> decoded) {
    // The character may be out of range here, so its entry in contents must not be touched.
    if (decoded.empty()) return;
    // All pens are 0 when the first is and each equals the next.
    const bool blank = decoded[0] == 0 && std::equal(decoded.begin() + 1, decoded.end(), decoded.begin());
    contents[character] = blank ? Content::BLANK : Content::VISIBLE;
}

// Each plane holds a byte for every eight pixels, `interleave` bytes apart. The first gives the pen's highest bit.
void gfxChrClass::decodePlanes(int32_t character, int32_t side, std::span<const int32_t> offsets, int32_t interleave) {
    const std::span<uint8_t> target = pensToDecode(character, side);
    for (size_t pixel = 0; pixel < target.size(); pixel += 8) {
        const size_t position = (character * target.size() + pixel) / 8 * interleave;
        uint64_t eightPens = 0;
        for (const int32_t plane : offsets) {
            // Each byte of the word is one pen and gains one bit per plane. Four planes give at
            // most 15, so the shift never carries into a neighbouring pen. Plane bits 1, 0, 1, 1
            // make pen 11.
            eightPens = eightPens << 1 | SPREAD_BITS[readValue<uint8_t>(source, plane + position)];
        }
        std::memcpy(&target[pixel], &eightPens, sizeof eightPens);
    }
    noteDecoded(character, target);
}
