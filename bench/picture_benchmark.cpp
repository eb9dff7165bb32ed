// Decoding one more-games icon of each kind, as it arrives: 512 x 512 with detail in every row.
#include <benchmark/benchmark.h>
#include <webp/encode.h>

#include "platform/engine/render/bitmap.h"

namespace {

constexpr int SIDE = 512;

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
    const size_t length = WebPEncodeRGBA(reinterpret_cast<const uint8_t*>(picture.pixels.data()), picture.width,
                                         picture.height, picture.pitch(), 80, &file);
    std::vector<uint8_t> bytes(file, file + length);
    WebPFree(file);
    return bytes;
}

void decode(benchmark::State& state, const std::vector<uint8_t>& file) {
    for (auto _ : state) {
        std::optional<engine::Bitmap> picture = engine::decodePicture(file);
        if (!picture) return state.SkipWithError("The picture did not decode.");
        benchmark::DoNotOptimize(picture->pixels.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}

void pngIcon(benchmark::State& state) { decode(state, engine::encodePng(icon()).value()); }
void webpIcon(benchmark::State& state) { decode(state, webp(icon())); }

}  // namespace

BENCHMARK(pngIcon)->Name("picture/png");
BENCHMARK(webpIcon)->Name("picture/webp");
