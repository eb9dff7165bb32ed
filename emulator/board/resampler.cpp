/*
 * Steps through the input at a constant stride, blends the two samples around each position and
 * stores the result in both channels.
 */
#include "emulator/board/resampler.h"

#include <algorithm>

#include "emulator/board/byte_order.h"

int32_t resampleToStereo(std::span<const float> samples, int32_t count, float outputFrames, std::span<uint8_t> output) {
    constexpr int64_t FRAME_BYTES = 4;
    const auto wanted = static_cast<int32_t>(outputFrames);
    if (wanted < 1) return 0;
    const auto written = static_cast<int32_t>(std::min<int64_t>(wanted, std::ssize(output) / FRAME_BYTES));
    // The stride ignores the buffer's room, so a short buffer cuts the sound off instead of
    // squeezing it. With 1000 samples for 800 frames it is 1.25, and frame 3 lies at 3.75: a
    // quarter of sample 3 and three quarters of sample 4.
    const float step = static_cast<float>(count) / outputFrames;
    const auto sample = [&](size_t index) { return index < samples.size() ? samples[index] : 0.0f; };

    for (int32_t i = 0; i < written; ++i) {
        const float position = step * static_cast<float>(i);
        const auto index = static_cast<int32_t>(position);
        float value = sample(index);
        // Interpolation stops at the output's length, not the input's, so a frame's last few samples go without.
        if (index < wanted) {
            const float fraction = position - static_cast<float>(index);
            value = (1.0f - fraction) * value + fraction * sample(index + 1);
        }
        // Going through a signed integer keeps negative levels defined: -1.0 becomes 0xFFFF.
        const auto level = static_cast<uint16_t>(static_cast<int64_t>(value));
        storeValue<uint32_t, std::endian::little>(&output[i * FRAME_BYTES], joinHalves(level, level));
    }
    return written;
}
