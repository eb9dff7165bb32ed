// MP3 decoding. Any thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace audio {

// The sound in the mixer's form, whatever its own rate and channels; of a damaged file, as much as can be decoded.
std::vector<int16_t> decodeMp3(std::span<const uint8_t> file);

}  // namespace audio
