// The parts of a PNG file, to make damaged and lying ones from. Link zlib.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "platform/engine/base/file_utils.h"

namespace png_parts {

constexpr std::string_view SIGNATURE{"\x89PNG\r\n\x1A\n", 8};
constexpr uint8_t GREY = 0;
constexpr uint8_t RGB = 2;
constexpr uint8_t PALETTE = 3;
constexpr uint8_t GREY_ALPHA = 4;
constexpr uint8_t RGBA = 6;

inline void appendBigEndian(engine::Bytes& to, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) to.push_back(static_cast<uint8_t>(value >> shift));
}

inline engine::Bytes chunk(std::string_view name, const engine::Bytes& data, bool rightCrc = true) {
    engine::Bytes bytes;
    appendBigEndian(bytes, static_cast<uint32_t>(data.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.insert(bytes.end(), data.begin(), data.end());
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(name.data()), 4);
    if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    appendBigEndian(bytes, static_cast<uint32_t>(crc) ^ (rightCrc ? 0 : 1));
    return bytes;
}

inline engine::Bytes header(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType,
                            bool interlaced = false) {
    engine::Bytes data;
    appendBigEndian(data, width);
    appendBigEndian(data, height);
    data.insert(data.end(), {depth, colourType, 0, 0, static_cast<uint8_t>(interlaced)});
    return chunk("IHDR", data);
}

// Packed with zlib, and followed by that many zeros in the same stream. A stream that does not end is flushed so that
// all that is given can be unpacked.
inline engine::Bytes packed(const engine::Bytes& raw, size_t zerosAfter = 0, bool ends = true,
                            int level = Z_BEST_SPEED) {
    z_stream stream{};
    deflateInit(&stream, level);
    engine::Bytes out;
    const auto pack = [&](const uint8_t* data, size_t size, int flush) {
        stream.next_in = const_cast<Bytef*>(data);
        stream.avail_in = static_cast<uInt>(size);
        do {
            uint8_t buffer[1 << 16];
            stream.next_out = buffer;
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            out.insert(out.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    pack(raw.data(), raw.size(), Z_NO_FLUSH);
    const engine::Bytes zeros(1 << 20, 0);
    for (; zerosAfter > 0; zerosAfter -= std::min(zerosAfter, zeros.size()))
        pack(zeros.data(), std::min(zerosAfter, zeros.size()), Z_NO_FLUSH);
    pack(nullptr, 0, ends ? Z_FINISH : Z_SYNC_FLUSH);
    deflateEnd(&stream);
    return out;
}

// The stream in chunks of the size that encoders write, the last with a checksum that may be wrong.
inline engine::Bytes pixelChunks(const engine::Bytes& stream, bool lastChecksumRight = true) {
    constexpr size_t CHUNK_BYTES = 8192;
    engine::Bytes chunks;
    for (size_t at = 0; at < stream.size(); at += CHUNK_BYTES) {
        const size_t end = std::min(at + CHUNK_BYTES, stream.size());
        const engine::Bytes piece = chunk(
            "IDAT", engine::Bytes(stream.begin() + static_cast<long>(at), stream.begin() + static_cast<long>(end)),
            end < stream.size() || lastChecksumRight);
        chunks.insert(chunks.end(), piece.begin(), piece.end());
    }
    return chunks;
}

// After the signature.
inline engine::Bytes joined(std::initializer_list<engine::Bytes> parts) {
    engine::Bytes all(SIGNATURE.begin(), SIGNATURE.end());
    for (const engine::Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace png_parts
