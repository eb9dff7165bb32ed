// From a frame's mono FM samples to the host's 16-bit stereo, by linear interpolation.
#pragma once

#include <cstdint>
#include <span>

// Stretches the first `count` samples over `outputFrames` little-endian stereo frames, writes the whole ones as far as
// `output` has room, and returns how many it wrote. A value too loud for 16 bits wraps round.
int32_t resampleToStereo(std::span<const float> samples, int32_t count, float outputFrames, std::span<uint8_t> output);
