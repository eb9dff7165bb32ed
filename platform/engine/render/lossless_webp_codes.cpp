// Reads a lossless WebP stream as far as the decoder does before it reserves the tables of its prefix codes: the
// header, the transforms with their sub-images, the colour cache and the entropy image, whose pixels name the group of
// prefix codes that each block of the picture uses. libwebp reserves the tables of every group at once, so the largest
// group named tells what the stream costs before a pixel of it is decoded.
//
// The sub-images are small (at most a sixteenth of the picture), and decoding them takes one pass over their bits.
#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "platform/engine/render/picture_codecs.h"

namespace engine::codecs {
namespace {

constexpr uint32_t LOSSLESS_SIGNATURE = 0x2F;
constexpr int LONGEST_CODE = 15;
constexpr int CODE_LENGTH_CODES = 19;
constexpr std::array<int, CODE_LENGTH_CODES> CODE_LENGTH_ORDER{17, 18, 0, 1,  2,  3,  4,  5,  16, 6,
                                                               7,  8,  9, 10, 11, 12, 13, 14, 15};
constexpr int LITERALS = 256;
constexpr int LENGTH_CODES = 24;
constexpr int DISTANCE_CODES = 40;
constexpr int MOST_CACHE_BITS = 11;
constexpr uint32_t CACHE_HASH = 0x1E35A7BD;
// Each transform may come once.
constexpr int TRANSFORM_KINDS = 4;
enum Transform { PREDICTOR, CROSS_COLOUR, SUBTRACT_GREEN, COLOUR_INDEXING };

// The nearby pixels that the first 120 distance codes stand for, as [columns to the left, rows up].
constexpr std::array<std::array<int8_t, 2>, 120> NEARBY{{
    {0, 1},  {1, 0},  {1, 1},  {-1, 1}, {0, 2},  {2, 0},  {1, 2},  {-1, 2}, {2, 1},  {-2, 1}, {2, 2}, {-2, 2},
    {0, 3},  {3, 0},  {1, 3},  {-1, 3}, {3, 1},  {-3, 1}, {2, 3},  {-2, 3}, {3, 2},  {-3, 2}, {0, 4}, {4, 0},
    {1, 4},  {-1, 4}, {4, 1},  {-4, 1}, {3, 3},  {-3, 3}, {2, 4},  {-2, 4}, {4, 2},  {-4, 2}, {0, 5}, {3, 4},
    {-3, 4}, {4, 3},  {-4, 3}, {5, 0},  {1, 5},  {-1, 5}, {5, 1},  {-5, 1}, {2, 5},  {-2, 5}, {5, 2}, {-5, 2},
    {4, 4},  {-4, 4}, {3, 5},  {-3, 5}, {5, 3},  {-5, 3}, {0, 6},  {6, 0},  {1, 6},  {-1, 6}, {6, 1}, {-6, 1},
    {2, 6},  {-2, 6}, {6, 2},  {-6, 2}, {4, 5},  {-4, 5}, {5, 4},  {-5, 4}, {3, 6},  {-3, 6}, {6, 3}, {-6, 3},
    {0, 7},  {7, 0},  {1, 7},  {-1, 7}, {5, 5},  {-5, 5}, {7, 1},  {-7, 1}, {4, 6},  {-4, 6}, {6, 4}, {-6, 4},
    {2, 7},  {-2, 7}, {7, 2},  {-7, 2}, {3, 7},  {-3, 7}, {7, 3},  {-7, 3}, {5, 6},  {-5, 6}, {6, 5}, {-6, 5},
    {8, 0},  {4, 7},  {-4, 7}, {7, 4},  {-7, 4}, {8, 1},  {8, 2},  {6, 6},  {-6, 6}, {8, 3},  {5, 7}, {-5, 7},
    {7, 5},  {-7, 5}, {8, 4},  {6, 7},  {-6, 7}, {7, 6},  {-7, 6}, {8, 5},  {7, 7},  {-7, 7}, {8, 6}, {8, 7},
}};
static_assert(NEARBY.back() == std::array<int8_t, 2>{8, 7}, "Every distance code has its place.");

// What libwebp reserves for each group of prefix codes: a table of 2,954 four-byte entries, and one entry more for each
// slot of the colour cache, and its record of the group, which is some 600 bytes.
constexpr size_t TABLE_ENTRIES = 2954;
constexpr size_t TABLE_ENTRY_BYTES = 4;
constexpr size_t GROUP_RECORD_BYTES = 1024;

// A damaged stream is thrown out of the reading as this.
struct Damaged {};

class BitReader {
public:
    explicit BitReader(std::span<const uint8_t> bytes) : bytes(bytes) {}

    // The format's bits go from the lowest bit of each byte up.
    uint32_t read(int count) {
        uint32_t value = 0;
        for (int bit = 0; bit < count; ++bit) value |= uint32_t{readBit()} << bit;
        return value;
    }

    uint32_t readBit() {
        if (at >= bytes.size() * 8) throw Damaged{};
        const uint32_t bit = bytes[at / 8] >> (at % 8) & 1;
        ++at;
        return bit;
    }

private:
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

// A canonical prefix code: shorter codes first, and of one length in the order of their symbols. A code of one symbol
// takes no bits at all.
class PrefixCode {
public:
    PrefixCode(std::span<const uint8_t> lengths) {
        for (const uint8_t length : lengths) ++counts[length];
        counts[0] = 0;
        // The format allows only complete codes, or a code of one symbol.
        int used = 0;
        for (int length = 1; length <= LONGEST_CODE; ++length) used += counts[length];
        if (used == 0) throw Damaged{};
        if (used == 1) {
            single = static_cast<int>(std::ranges::find_if(lengths, [](uint8_t length) { return length != 0; }) -
                                      lengths.begin());
            return;
        }
        int64_t room = 1;
        for (int length = 1; length <= LONGEST_CODE; ++length) room = room * 2 - counts[length];
        if (room != 0) throw Damaged{};
        std::array<int, LONGEST_CODE + 2> first{};
        for (int length = 1; length <= LONGEST_CODE; ++length) first[length + 1] = first[length] + counts[length];
        symbols.resize(used);
        for (size_t symbol = 0; symbol < lengths.size(); ++symbol)
            if (lengths[symbol] != 0) symbols[first[lengths[symbol]]++] = static_cast<uint16_t>(symbol);
    }

    int read(BitReader& bits) const {
        if (single >= 0) return single;
        int code = 0;
        int firstCode = 0;
        int index = 0;
        for (int length = 1; length <= LONGEST_CODE; ++length) {
            code |= static_cast<int>(bits.readBit());
            if (code - firstCode < counts[length]) return symbols[index + code - firstCode];
            index += counts[length];
            firstCode = (firstCode + counts[length]) << 1;
            code <<= 1;
        }
        throw Damaged{};
    }

private:
    std::array<int, LONGEST_CODE + 1> counts{};
    std::vector<uint16_t> symbols;
    int single = -1;
};

std::vector<uint8_t> readCodeLengths(BitReader& bits, int alphabet) {
    std::array<uint8_t, CODE_LENGTH_CODES> codeLengthLengths{};
    const int given = static_cast<int>(bits.read(4)) + 4;
    for (int at = 0; at < given; ++at) codeLengthLengths[CODE_LENGTH_ORDER[at]] = static_cast<uint8_t>(bits.read(3));
    const PrefixCode codeLengths{codeLengthLengths};

    int lengthsRead = alphabet;
    if (bits.read(1)) {
        const int width = 2 + 2 * static_cast<int>(bits.read(3));
        lengthsRead = 2 + static_cast<int>(bits.read(width));
        if (lengthsRead > alphabet) throw Damaged{};
    }
    std::vector<uint8_t> lengths(alphabet, 0);
    uint8_t previous = 8;
    for (int symbol = 0; symbol < alphabet && lengthsRead-- > 0;) {
        const int code = codeLengths.read(bits);
        if (code < 16) {
            lengths[symbol++] = static_cast<uint8_t>(code);
            if (code != 0) previous = static_cast<uint8_t>(code);
            continue;
        }
        static constexpr std::array<int, 3> EXTRA_BITS{2, 3, 7};
        static constexpr std::array<int, 3> LEAST_REPEAT{3, 3, 11};
        const int repeat = static_cast<int>(bits.read(EXTRA_BITS[code - 16])) + LEAST_REPEAT[code - 16];
        if (symbol + repeat > alphabet) throw Damaged{};
        std::fill_n(lengths.begin() + symbol, repeat, code == 16 ? previous : uint8_t{0});
        symbol += repeat;
    }
    return lengths;
}

PrefixCode readPrefixCode(BitReader& bits, int alphabet) {
    if (!bits.read(1)) return PrefixCode{readCodeLengths(bits, alphabet)};
    // One or two symbols, the first of one bit or of eight.
    std::vector<uint8_t> lengths(std::max(alphabet, LITERALS), 0);
    const bool two = bits.read(1);
    lengths[bits.read(bits.read(1) ? 8 : 1)] = 1;
    if (two) lengths[bits.read(8)] = 1;
    lengths.resize(alphabet);
    return PrefixCode{lengths};
}

int subsampled(int side, int bits) { return (side + (1 << bits) - 1) >> bits; }

// The length of a copy, or the code of its distance, from its prefix symbol and its extra bits.
int copyValue(int symbol, BitReader& bits) {
    if (symbol < 4) return symbol + 1;
    const int extraBits = (symbol - 2) >> 1;
    return ((2 + (symbol & 1)) << extraBits) + static_cast<int>(bits.read(extraBits)) + 1;
}

int distanceFrom(int code, int width) {
    if (code > static_cast<int>(NEARBY.size())) return code - static_cast<int>(NEARBY.size());
    const auto [left, up] = NEARBY[code - 1];
    return std::max(1, up * width + left);
}

class Reading {
public:
    explicit Reading(std::span<const uint8_t> stream) : bits(stream) {}

    // What the picture in the stream asks to be reserved for its groups of prefix codes.
    size_t tableBytes(std::optional<PictureSize> headerless) {
        int width = headerless ? headerless->width : 0;
        int height = headerless ? headerless->height : 0;
        if (!headerless) {
            if (bits.read(8) != LOSSLESS_SIGNATURE) throw Damaged{};
            width = static_cast<int>(bits.read(14)) + 1;
            height = static_cast<int>(bits.read(14)) + 1;
            bits.read(1);
            if (bits.read(3) != 0) throw Damaged{};
        }
        std::array<bool, TRANSFORM_KINDS> seen{};
        while (bits.read(1)) width = readTransform(width, height, seen);

        const int cacheBits = readCacheBits();
        size_t groups = 1;
        if (bits.read(1)) {
            const int blockBits = static_cast<int>(bits.read(3)) + 2;
            const std::vector<uint32_t> entropy = subImage(subsampled(width, blockBits), subsampled(height, blockBits));
            for (const uint32_t pixel : entropy) groups = std::max<size_t>(groups, (pixel >> 8 & 0xFFFF) + 1);
        }
        const size_t cacheSlots = cacheBits ? size_t{1} << cacheBits : 0;
        return groups * ((TABLE_ENTRIES + cacheSlots) * TABLE_ENTRY_BYTES + GROUP_RECORD_BYTES);
    }

private:
    // The width of the picture after the transform, which packs several pixels of few colours into one.
    int readTransform(int width, int height, std::array<bool, TRANSFORM_KINDS>& seen) {
        const auto kind = static_cast<Transform>(bits.read(2));
        if (std::exchange(seen[kind], true)) throw Damaged{};
        switch (kind) {
            case PREDICTOR:
            case CROSS_COLOUR: {
                const int blockBits = static_cast<int>(bits.read(3)) + 2;
                subImage(subsampled(width, blockBits), subsampled(height, blockBits));
                return width;
            }
            case SUBTRACT_GREEN: return width;
            case COLOUR_INDEXING: {
                const int colours = static_cast<int>(bits.read(8)) + 1;
                subImage(colours, 1);
                const int packingBits = colours > 16 ? 0 : colours > 4 ? 1 : colours > 2 ? 2 : 3;
                return subsampled(width, packingBits);
            }
        }
        throw Damaged{};
    }

    int readCacheBits() {
        if (!bits.read(1)) return 0;
        const int cacheBits = static_cast<int>(bits.read(4));
        if (cacheBits < 1 || cacheBits > MOST_CACHE_BITS) throw Damaged{};
        return cacheBits;
    }

    // A sub-image has one group of prefix codes, and its pixels are decoded whole, since copies and the cache refer
    // back to them.
    std::vector<uint32_t> subImage(int width, int height) {
        const int cacheBits = readCacheBits();
        const int cacheSlots = cacheBits ? 1 << cacheBits : 0;
        const PrefixCode green = readPrefixCode(bits, LITERALS + LENGTH_CODES + cacheSlots);
        const PrefixCode red = readPrefixCode(bits, LITERALS);
        const PrefixCode blue = readPrefixCode(bits, LITERALS);
        const PrefixCode alpha = readPrefixCode(bits, LITERALS);
        const PrefixCode distance = readPrefixCode(bits, DISTANCE_CODES);

        const size_t total = static_cast<size_t>(width) * height;
        std::vector<uint32_t> pixels;
        pixels.reserve(total);
        std::vector<uint32_t> cache(cacheSlots);
        size_t cached = 0;
        while (pixels.size() < total) {
            const int symbol = green.read(bits);
            if (symbol < LITERALS) {
                const uint32_t r = red.read(bits), b = blue.read(bits), a = alpha.read(bits);
                pixels.push_back(a << 24 | r << 16 | static_cast<uint32_t>(symbol) << 8 | b);
            } else if (symbol < LITERALS + LENGTH_CODES) {
                const size_t length = copyValue(symbol - LITERALS, bits);
                const size_t back = distanceFrom(copyValue(distance.read(bits), bits), width);
                if (back > pixels.size() || length > total - pixels.size()) throw Damaged{};
                for (size_t copied = 0; copied < length; ++copied) pixels.push_back(pixels[pixels.size() - back]);
            } else {
                pixels.push_back(cache[symbol - LITERALS - LENGTH_CODES]);
            }
            for (; cacheBits && cached < pixels.size(); ++cached)
                cache[(CACHE_HASH * pixels[cached]) >> (32 - cacheBits)] = pixels[cached];
        }
        return pixels;
    }

    BitReader bits;
};

}  // namespace

std::optional<size_t> losslessCodeTableBytes(std::span<const uint8_t> stream, std::optional<PictureSize> headerless) {
    try {
        return Reading{stream}.tableBytes(headerless);
    } catch (const Damaged&) {
        return std::nullopt;
    }
}

}  // namespace engine::codecs
