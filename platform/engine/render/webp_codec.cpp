#include <webp/decode.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/engine/render/picture_codecs.h"

namespace engine::codecs {
namespace {

// libwebp reserves the tables of every group of prefix codes that a lossless stream names in one go, which for a file
// of a few hundred kilobytes can be gigabytes. An encoder's own pictures of up to 1,024 pixels a side take under half a
// byte a pixel, and small ones up to a few hundred kilobytes, so the tables may take a byte for each pixel and a
// mebibyte.
constexpr size_t CODE_TABLE_BYTES_PER_PIXEL = 1;
constexpr size_t CODE_TABLE_SLACK_BYTES = 1 << 20;
constexpr size_t RIFF_HEADER_BYTES = 12;
constexpr size_t CHUNK_HEADER_BYTES = 8;
// The lowest two bits of an alpha chunk's first byte: 1 for a lossless stream.
constexpr uint8_t ALPHA_COMPRESSION = 0x03;
constexpr uint8_t LOSSLESS_ALPHA = 1;

uint32_t littleEndian(const uint8_t* bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

struct LosslessStreams {
    // The picture's own, and the alpha of a lossy picture.
    std::vector<std::span<const uint8_t>> withHeader;
    std::vector<std::span<const uint8_t>> alpha;
};

// The lossless streams of the file, in its chunks up to the picture's, or the file itself when it is a bare stream.
LosslessStreams losslessStreams(std::span<const uint8_t> bytes) {
    LosslessStreams streams;
    if (bytes.size() < RIFF_HEADER_BYTES || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WEBP", 4) != 0) {
        streams.withHeader.push_back(bytes);
        return streams;
    }
    const size_t end = std::min<size_t>(bytes.size(), size_t{littleEndian(bytes.data() + 4)} + 8);
    for (size_t at = RIFF_HEADER_BYTES; at + CHUNK_HEADER_BYTES <= end;) {
        const uint8_t* chunk = bytes.data() + at;
        const size_t length = littleEndian(chunk + 4);
        const std::span payload = bytes.subspan(at + CHUNK_HEADER_BYTES).first(std::min(length, end - at - 8));
        if (std::memcmp(chunk, "VP8L", 4) == 0) streams.withHeader.push_back(payload);
        if (std::memcmp(chunk, "ALPH", 4) == 0 && !payload.empty() &&
            (payload[0] & ALPHA_COMPRESSION) == LOSSLESS_ALPHA)
            streams.alpha.push_back(payload.subspan(1));
        if (std::memcmp(chunk, "VP8L", 4) == 0 || std::memcmp(chunk, "VP8 ", 4) == 0) break;
        at += CHUNK_HEADER_BYTES + length + (length & 1);
    }
    return streams;
}

// Whether the tables that the decoder would reserve fit the picture's size. A stream that cannot be read that far is
// refused, since libwebp may read it otherwise; so is a lossless picture whose stream is not found.
bool codeTablesFit(std::span<const uint8_t> bytes, const WebPBitstreamFeatures& features) {
    constexpr int LOSSLESS = 2;
    const size_t allowed =
        static_cast<size_t>(features.width) * features.height * CODE_TABLE_BYTES_PER_PIXEL + CODE_TABLE_SLACK_BYTES;
    const auto fits = [allowed](std::optional<size_t> tableBytes) { return tableBytes && *tableBytes <= allowed; };
    const LosslessStreams streams = losslessStreams(bytes);
    if (features.format == LOSSLESS) {
        if (streams.withHeader.empty()) return false;
        for (const std::span<const uint8_t> stream : streams.withHeader)
            if (!fits(losslessCodeTableBytes(stream))) return false;
    }
    for (const std::span<const uint8_t> stream : streams.alpha)
        if (!fits(losslessCodeTableBytes(stream, PictureSize{features.width, features.height}))) return false;
    return true;
}

}  // namespace

std::optional<Bitmap> decodeWebp(std::span<const uint8_t> bytes, int longestSide, std::string& fault) {
    // The header gives the size, so the pixels are allocated once, here, and the decoder writes only into them.
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK) {
        fault = "not a whole WebP picture";
        return std::nullopt;
    }
    if (features.has_animation) {
        fault = "animated";
        return std::nullopt;
    }
    if (features.width < 1 || features.height < 1 || std::max(features.width, features.height) > longestSide) {
        fault = "picture too large";
        return std::nullopt;
    }
    if (!codeTablesFit(bytes, features)) {
        fault = "more prefix codes than its size warrants";
        return std::nullopt;
    }

    Bitmap bitmap;
    try {
        bitmap.reset(features.width, features.height);
    } catch (const std::bad_alloc&) {
        fault = "out of memory";
        return std::nullopt;
    }
    auto* pixels = reinterpret_cast<uint8_t*>(bitmap.pixels.data());
    if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), pixels, bitmap.pixels.size() * sizeof(Pixel), bitmap.pitch())) {
        fault = "damaged";
        return std::nullopt;
    }
    premultiply(bitmap);
    return bitmap;
}

}  // namespace engine::codecs
