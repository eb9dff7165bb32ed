// Any bytes, read as a picture: nothing crashes, no more than one picture's pixels are allocated, and what decodes is
// whole, multiplied by its alpha, and reads back the same once written. The same bytes are also read straight as a
// lossless stream's header up to its entropy image, with a header of its own and as the alpha of a small picture.

#include <cstdlib>

#include "platform/engine/render/bitmap.h"
#include "platform/engine/render/picture_codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Every stream that can be read that far names one group at least.
    constexpr size_t LEAST_TABLE_BYTES = 2954 * 4;
    for (const std::optional<engine::PictureSize> headerless :
         {std::optional<engine::PictureSize>{}, std::optional{engine::PictureSize{37, 19}}}) {
        const std::optional<size_t> tableBytes = engine::codecs::losslessCodeTableBytes({data, size}, headerless);
        if (tableBytes && *tableBytes < LEAST_TABLE_BYTES) std::abort();
    }

    std::string fault;
    const std::optional<engine::Bitmap> picture = engine::decodePicture({data, size}, &fault);
    if (!picture) {
        if (fault.empty()) std::abort();
        return 0;
    }
    if (picture->width < 1 || picture->height < 1 ||
        picture->pixels.size() != static_cast<size_t>(picture->width) * picture->height)
        std::abort();
    for (const engine::Pixel pixel : picture->pixels) {
        const engine::Color colour = engine::colorOf(pixel);
        const uint8_t alpha = engine::alphaOf(pixel);
        if (colour.red > alpha || colour.green > alpha || colour.blue > alpha) std::abort();
    }
    const std::optional<std::vector<uint8_t>> written = engine::encodePng(*picture);
    if (!written || engine::decodePicture(*written)->pixels != picture->pixels) std::abort();
    return 0;
}
