#include <gtest/gtest.h>
#include <webp/encode.h>

#include "platform/engine/render/bitmap.h"
#include "tests/support/heap_use.h"

namespace engine {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr Pixel RED = toPixel({255, 0, 0});

Bitmap red(int width, int height) {
    return {width, height, std::vector<Pixel>(static_cast<size_t>(width) * height, RED)};
}

Bytes png(int width, int height) { return encodePng(red(width, height)).value(); }

Bytes webp(int width, int height) {
    const Bitmap picture = red(width, height);
    uint8_t* file = nullptr;
    const size_t length = WebPEncodeLosslessRGBA(reinterpret_cast<const uint8_t*>(picture.pixels.data()), width, height,
                                                 picture.pitch(), &file);
    const Bytes bytes(file, file + length);
    WebPFree(file);
    return bytes;
}

// The pixels are the only large block that a decode allocates, so the largest block tells whether it unpacked any.
TEST(PictureMemory, AnOversizedPictureIsRefusedBeforeItIsUnpacked) {
    for (const auto encode : {png, webp}) {
        const Bytes widest = encode(4096, 1);
        heapUse = {};
        EXPECT_EQ(decodePicture(widest).value().pixels, std::vector<Pixel>(4096, RED));
        EXPECT_GE(heapUse.largestBlock, 4096 * sizeof(Pixel));

        for (const Bytes& file : {encode(4097, 1), encode(1, 4097), Bytes(widest.begin(), widest.begin() + 23), {}}) {
            heapUse = {};
            EXPECT_FALSE(decodePicture(file));
            EXPECT_LT(heapUse.largestBlock, 4096U);
        }
    }
}

}  // namespace
}  // namespace engine
