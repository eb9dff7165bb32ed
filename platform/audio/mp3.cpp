/*
 * Decodes a whole MP3 from memory with mpg123, which is told to convert to the mixer's rate, to
 * stereo and to 16-bit samples.
 */
#include "platform/audio/mp3.h"

#include <mpg123.h>

#include <array>
#include <memory>

#include "platform/audio/mixer.h"

namespace audio {

std::vector<int16_t> decodeMp3(std::span<const uint8_t> file) {
    const std::unique_ptr<mpg123_handle, decltype(&mpg123_delete)> owner{mpg123_new(nullptr, nullptr), mpg123_delete};
    mpg123_handle* decoder = owner.get();
    if (!decoder) return {};
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO, 0);
    mpg123_param(decoder, MPG123_FORCE_RATE, SAMPLE_RATE, 0);
    // Clears the accepted formats, so that the one set next is the only one the decoder may
    // deliver.
    mpg123_format_none(decoder);
    if (mpg123_format(decoder, SAMPLE_RATE, MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK ||
        mpg123_open_feed(decoder) != MPG123_OK || mpg123_feed(decoder, file.data(), file.size()) != MPG123_OK)
        return {};

    std::vector<int16_t> samples;
    std::array<int16_t, 8192> block;
    int result;
    do {
        size_t bytes = 0;
        result = mpg123_read(decoder, block.data(), sizeof block, &bytes);
        // Appended before the result is tested, because the read that ends the loop may still have
        // delivered samples.
        samples.insert(samples.end(), block.begin(), block.begin() + bytes / sizeof(int16_t));
    } while (result == MPG123_OK || result == MPG123_NEW_FORMAT);
    samples.shrink_to_fit();
    return samples;
}

}  // namespace audio
