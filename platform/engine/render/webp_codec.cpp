#include <webp/decode.h>

#include <algorithm>
#include <new>

#include "platform/engine/render/picture_codecs.h"

namespace engine::codecs {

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
