// Decoding one more-games icon of each kind, as it arrives: 512 x 512 with detail in every row. And refusing a lossless
// one that names 8,192 groups of prefix codes, which is read up to its entropy image.
#include <benchmark/benchmark.h>
#include <webp/encode.h>

#include "platform/engine/render/bitmap.h"
#include "tests/support/webp_parts.h"

namespace {

constexpr int SIDE = 512;

// The casts keep the low 8 bits of each sum, so the colours wrap round. At x = 100, y = 50 the
// channels are 86, 312 - 256 = 56 and 450 - 256 = 194.
engine::Bitmap icon() {
    engine::Bitmap picture;
    picture.reset(SIDE, SIDE);
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x)
            picture.row(y)[x] = engine::toPixel(
                {static_cast<uint8_t>(x ^ y), static_cast<uint8_t>(x * y >> 4), static_cast<uint8_t>((x + y) * 3)});
    return picture;
}

std::vector<uint8_t> webp(const engine::Bitmap& picture) {
    uint8_t* file = nullptr;
    // The encoder allocates the file itself, at quality 80 here. The bytes are copied before
    // WebPFree gives that memory back.
    const size_t length = WebPEncodeRGBA(reinterpret_cast<const uint8_t*>(picture.pixels.data()), picture.width,
                                         picture.height, picture.pitch(), 80, &file);
    std::vector<uint8_t> bytes(file, file + length);
    WebPFree(file);
    return bytes;
}

void decode(benchmark::State& state, const std::vector<uint8_t>& file) {
    for (auto _ : state) {
        // The picture is made and destroyed inside the loop, so its allocation and release are
        // timed too.
        std::optional<engine::Bitmap> picture = engine::decodePicture(file);
        if (!picture) return state.SkipWithError("The picture did not decode.");
        benchmark::DoNotOptimize(picture->pixels.data());
    }
    // The rate counts bytes of the compressed file, not pixels, so a format that packs tighter
    // shows a lower rate for the same time.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}

// The icon is drawn and encoded before decode is entered, which keeps both out of the timing.
void pngIcon(benchmark::State& state) { decode(state, engine::encodePng(icon()).value()); }
void webpIcon(benchmark::State& state) { decode(state, webp(icon())); }
void losslessWebpIcon(benchmark::State& state) {
    const engine::Bitmap picture = icon();
    decode(state, webp_parts::encoded(picture.pixels.data(), SIDE, SIDE, {.lossless = true, .method = 4}));
}

void manyGroupsRefused(benchmark::State& state) {
    const std::vector<uint8_t> file = webp_parts::losslessFile(webp_parts::manyGroups(SIDE, SIDE, 8192, 2));
    // Here an empty result is the expected one, and a decoded picture ends the benchmark with an
    // error.
    for (auto _ : state)
        if (engine::decodePicture(file)) return state.SkipWithError("The picture was read.");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}

}  // namespace

BENCHMARK(pngIcon)->Name("picture/png");
BENCHMARK(webpIcon)->Name("picture/webp");
BENCHMARK(losslessWebpIcon)->Name("picture/webp-lossless");
BENCHMARK(manyGroupsRefused)->Name("picture/webp-many-groups");
