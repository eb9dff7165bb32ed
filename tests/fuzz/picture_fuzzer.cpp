// Any bytes, read as a picture: nothing crashes, no more than one picture's pixels are allocated, and what decodes is
// whole, multiplied by its alpha, and reads back the same once written.

#include <cstdlib>

#include "platform/engine/render/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
