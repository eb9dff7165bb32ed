#include <gtest/gtest.h>
#include <webp/encode.h>

#include "platform/engine/render/bitmap.h"
#include "tests/support/heap_use.h"
#include "tests/support/webp_parts.h"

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

// A lossless picture is unpacked by the decoder into its own copy of the pixels, and so is the alpha of a lossy one,
// beside its plane of alpha and the lossy decoder's own rows. Their prefix codes may take a byte a pixel and a
// mebibyte, so reading one takes no more than twelve bytes a pixel of its stated size and two mebibytes.
TEST(PictureMemory, ALosslessWebpTakesNoMoreThanItsSizeWarrantsWhateverItsCodes) {
    if (!HALVEX_COUNTS_MALLOC) GTEST_SKIP() << "The sanitizer keeps malloc to itself.";
    using namespace webp_parts;
    struct Row {
        int side;
        int groups;
        int blockBits;
    };
    for (const Row row : {Row{4096, 65'536, 4}, {512, 8192, 2}, {1024, 150, 2}, {1024, 170, 2}, {64, 64, 2}}) {
        std::vector<Bytes> files{losslessFile(manyGroups(row.side, row.side, row.groups, row.blockBits))};
        // Encoding the lossy picture of the largest size would take longer than reading all the others.
        if (row.side <= 1024)
            files.push_back(withLosslessAlpha(row.side, row.side,
                                              manyGroups(row.side, row.side, row.groups, row.blockBits, false)));
        const int64_t pixels = int64_t{row.side} * row.side;
        for (const Bytes& file : files) {
            heapUse = {};
            decodePicture(file);
            EXPECT_LT(heapUse.peakHeldBytes, 12 * pixels + (2 << 20))
                << row.side << " a side, " << row.groups << " groups, " << file.size() << " bytes";
        }
    }
}

}  // namespace
}  // namespace engine
