// The two picture formats, each read by its own library held to bounds: a picture from outside may lie about its size,
// end anywhere or go on for ever, and still costs no more than a picture of its stated size. For the engine's own
// sources only. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/render/bitmap.h"

namespace engine::codecs {

// Neither side may be longer than `longestSide`. On failure `fault` says why, in a few words.
std::optional<Bitmap> decodePng(std::span<const uint8_t> bytes, int longestSide, std::string& fault);
std::optional<Bitmap> decodeWebp(std::span<const uint8_t> bytes, int longestSide, std::string& fault);

std::optional<std::vector<uint8_t>> encodePng(const Bitmap& bitmap);

// What libwebp reserves, before it decodes a pixel, for the prefix codes of a lossless stream with its own header (a
// "VP8L" chunk), or of one without a header for a picture of the size given (the alpha of a lossy picture). None if the
// stream is damaged before it says.
std::optional<size_t> losslessCodeTableBytes(std::span<const uint8_t> stream,
                                             std::optional<PictureSize> headerless = std::nullopt);

// The decoders give the colour as it is stored; this multiplies it by alpha in place.
void premultiply(Bitmap& bitmap);

}  // namespace engine::codecs
