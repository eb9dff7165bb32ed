// Lossless WebP streams written bit by bit, to make honest and hostile pictures from, and the chunks of the container.
// Link libwebp for `withLosslessAlpha`.
#pragma once

#include <webp/encode.h>

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace webp_parts {

using Bytes = std::vector<uint8_t>;

// The format's bits go from the lowest bit of each byte up; a prefix code goes from its first bit.
class BitWriter {
public:
    void put(uint32_t value, int count) {
        for (int bit = 0; bit < count; ++bit, ++used) {
            if (used % 8 == 0) bytes.push_back(0);
            bytes.back() |= static_cast<uint8_t>((value >> bit & 1) << used % 8);
        }
    }
    void putCode(uint32_t code, int length) {
        for (int bit = length - 1; bit >= 0; --bit) put(code >> bit & 1, 1);
    }

    Bytes bytes;

private:
    size_t used = 0;
};

// The simple code of the one symbol 0, which takes no bits to write.
inline void putZeroCode(BitWriter& out) {
    out.put(1, 1);
    out.put(0, 1);
    out.put(0, 1);
    out.put(0, 1);
}

// The code of 256 symbols of eight bits each, so that a symbol is written as its byte. Its code lengths are all 8,
// given by a code of code lengths that has 8 alone; in a longer alphabet the others get none.
inline void putByteCode(BitWriter& out, bool longerAlphabet) {
    constexpr int PLACE_OF_EIGHT = 11;
    out.put(0, 1);
    out.put(PLACE_OF_EIGHT + 1 - 4, 4);
    for (int at = 0; at <= PLACE_OF_EIGHT; ++at) out.put(at == PLACE_OF_EIGHT, 3);
    out.put(longerAlphabet, 1);
    if (longerAlphabet) {
        out.put(3, 3);
        out.put(256 - 2, 8);
    }
}

inline void appendLittleEndian(Bytes& to, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) to.push_back(static_cast<uint8_t>(value >> shift));
}

inline Bytes chunk(std::string_view name, const Bytes& data) {
    Bytes bytes(name.begin(), name.end());
    appendLittleEndian(bytes, static_cast<uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    if (data.size() % 2) bytes.push_back(0);
    return bytes;
}

inline Bytes container(const std::vector<Bytes>& chunks) {
    Bytes body{'W', 'E', 'B', 'P'};
    for (const Bytes& each : chunks) body.insert(body.end(), each.begin(), each.end());
    return chunk("RIFF", body);
}

// The stream of a transparent picture whose blocks of 2^blockBits pixels a side take turns at `groups` groups of
// prefix codes. Every code has one symbol, so the pixels take no bits and the file is mostly the groups' codes and the
// entropy image that names them: a few bytes a group. With `header`, a stream for a "VP8L" chunk; without, one for an
// alpha chunk.
inline Bytes manyGroups(int width, int height, int groups, int blockBits, bool header = true) {
    BitWriter out;
    if (header) {
        out.put(0x2F, 8);
        out.put(width - 1, 14);
        out.put(height - 1, 14);
        out.put(0, 4);
    }
    out.put(0, 1);  // no transform
    out.put(0, 1);  // no colour cache
    out.put(1, 1);  // an entropy image
    out.put(blockBits - 2, 3);
    // The entropy image names a block's group in its green and red.
    out.put(0, 1);
    putByteCode(out, true);
    putByteCode(out, false);
    for (int code = 0; code < 3; ++code) putZeroCode(out);
    const auto blocks = [blockBits](int side) { return static_cast<long>((side + (1 << blockBits) - 1) >> blockBits); };
    for (long block = 0; block < blocks(width) * blocks(height); ++block) {
        const auto group = static_cast<uint32_t>(block % groups);
        out.putCode(group & 0xFF, 8);
        out.putCode(group >> 8, 8);
    }
    for (int code = 0; code < 5 * groups; ++code) putZeroCode(out);
    return out.bytes;
}

inline Bytes losslessFile(const Bytes& stream) { return container({chunk("VP8L", stream)}); }

// A lossy picture of that size whose alpha chunk holds the stream instead of its own.
inline Bytes withLosslessAlpha(int width, int height, const Bytes& alphaStream) {
    const std::vector<uint8_t> halfSeen(static_cast<size_t>(width) * height * 4, 0x80);
    uint8_t* encoded = nullptr;
    const size_t length = WebPEncodeRGBA(halfSeen.data(), width, height, width * 4, 75, &encoded);
    Bytes file;
    for (size_t at = 12; at + 8 <= length;) {
        uint32_t size = 0;
        std::memcpy(&size, encoded + at + 4, 4);
        Bytes data(encoded + at + 8, encoded + at + 8 + size);
        if (std::memcmp(encoded + at, "ALPH", 4) == 0) {
            data.assign(1, 1);
            data.insert(data.end(), alphaStream.begin(), alphaStream.end());
        }
        const Bytes remade = chunk({reinterpret_cast<const char*>(encoded + at), 4}, data);
        file.insert(file.end(), remade.begin(), remade.end());
        at += 8 + size + size % 2;
    }
    WebPFree(encoded);
    return container({file});
}

// As an encoder makes them: lossless, lossy or near-lossless, at an effort from 0 to 6. The pixels are eight-bit RGBA,
// straight.
struct Encoding {
    bool lossless;
    int method;
    int nearLossless = 100;
};

inline Bytes encoded(const uint32_t* pixels, int width, int height, Encoding encoding) {
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = encoding.lossless;
    config.method = encoding.method;
    config.quality = encoding.method == 6 ? 100 : 75;
    config.near_lossless = encoding.nearLossless;
    config.exact = 1;
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.width = width;
    picture.height = height;
    picture.use_argb = 1;
    WebPPictureImportRGBA(&picture, reinterpret_cast<const uint8_t*>(pixels), width * 4);
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    const bool written = WebPEncode(&config, &picture);
    WebPPictureFree(&picture);
    Bytes file = written ? Bytes(writer.mem, writer.mem + writer.size) : Bytes{};
    WebPMemoryWriterClear(&writer);
    return file;
}

}  // namespace webp_parts
