/*
 * Blends rows of premultiplied pixels onto the target, four at a time, and keeps every write
 * within the clip. coveredPixels turns a placement into a pixel rectangle already cut to that
 * clip, and clipping, visibility tests and turned drawing all start from it. Upright fills and
 * blend work on whole pixels, while other placements are first sampled into a scratch row with
 * soft edges. Translucent rows then meet in combineRow; opaque ones can be copied.
 */
#include "platform/engine/render/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// Four pixels at a time, in whatever vector registers the processor has.
using Quad = uint32_t __attribute__((vector_size(16)));
using Channels = uint16_t __attribute__((vector_size(16)));
constexpr int QUAD_PIXELS = 4;

Quad broadcast(Pixel pixel) { return Quad{} + pixel; }

// Channel by channel, a * b / 255 rounded to the nearest.
inline Quad multiply(Quad a, Quad b) {
    // The largest product, 255 * 255 = 65025, grows to 65153 + 254 = 65407 here, which still fits
    // sixteen bits. Adding the high byte back makes the shift act as a division by 255.
    auto scaled = [](Channels product) -> Channels { return (product + 128 + ((product + 128) >> 8)) >> 8; };
    const auto left = reinterpret_cast<Channels>(a);
    const auto right = reinterpret_cast<Channels>(b);
    return reinterpret_cast<Quad>(scaled((left & 0xFF) * (right & 0xFF)) | scaled((left >> 8) * (right >> 8)) << 8);
}

// Needs a front whose colours do not exceed its alpha. With alpha 100, a front channel is at most
// 100 and the scaled back at most 155, so no sum carries into the next channel.
inline Quad over(Quad front, Quad back) {
    Quad transparency = ~front >> 24;
    transparency |= transparency << 8;
    return front + multiply(back, transparency | transparency << 16);
}

// Replaces each quad of the target row with `combine(source quad, target quad)`.
template <class Combine>
void combineRow(const Pixel* source, Pixel* target, int count, Combine combine) {
    // Both quads are loaded before the store, so source and target may be the same row. For a tail
    // of one to three pixels, only those are read and written.
    auto step = [&](int x, size_t pixels) {
        Quad front{};
        Quad back{};
        std::memcpy(&front, source + x, pixels * sizeof(Pixel));
        std::memcpy(&back, target + x, pixels * sizeof(Pixel));
        back = combine(front, back);
        std::memcpy(target + x, &back, pixels * sizeof(Pixel));
    };
    int x = 0;
    for (; x + QUAD_PIXELS <= count; x += QUAD_PIXELS) step(x, QUAD_PIXELS);
    if (x < count) step(x, count - x);
}

void blendRow(const Pixel* source, Pixel* target, int count, Pixel tint) {
    if (tint == NO_TINT) {
        combineRow(source, target, count, [](Quad front, Quad back) { return over(front, back); });
    } else {
        combineRow(source, target, count,
                   [tints = broadcast(tint)](Quad front, Quad back) { return over(multiply(front, tints), back); });
    }
}

// `amount` runs from 0, all of `from`, to 1.
Pixel mix(Pixel from, Pixel to, float amount) {
    constexpr uint32_t ALTERNATE_BYTES = 0x00FF00FF;
    // The weight runs to 256, not 255, so that an amount of 1 gives exactly `to`. A channel's sum
    // is at most 255 * 256 = 65280 and stays in its sixteen bits.
    const auto weight = static_cast<uint32_t>(amount * 256);
    auto pair = [weight](Pixel a, Pixel b) {
        return (a & ALTERNATE_BYTES) * (256 - weight) + (b & ALTERNATE_BYTES) * weight;
    };
    // The second pair was shifted down a byte beforehand, so its results already stand in the
    // right bytes and need only the mask.
    return (pair(from, to) >> 8 & ALTERNATE_BYTES) | (pair(from >> 8, to >> 8) & ~ALTERNATE_BYTES);
}

// `place` lies in the unit square or close to it.
Pixel sample(const Bitmap& source, Point place) {
    // Pixel centres lie at halves: in a source 4 wide, 0.5 becomes 1.5, midway between columns 1
    // and 2. The clamp extends the border pixels outwards.
    const float x = std::clamp(place.x * source.width - 0.5f, 0.0f, source.width - 1.0f);
    const float y = std::clamp(place.y * source.height - 0.5f, 0.0f, source.height - 1.0f);
    const int left = static_cast<int>(x);
    const int top = static_cast<int>(y);
    const int right = std::min(left + 1, source.width - 1);
    const Pixel* upper = source.row(top);
    const Pixel* lower = source.row(std::min(top + 1, source.height - 1));
    return mix(mix(upper[left], upper[right], x - left), mix(lower[left], lower[right], x - left), y - top);
}

// How much of the pixel at `place` lies between 0 and 1, which are `length` pixels apart.
float coverage(float place, float length) { return std::clamp(std::min(place, 1 - place) * length + 0.5f, 0.0f, 1.0f); }

}  // namespace

bool isUpright(const Transform& placement) {
    // Sines and cosines of whole quarter turns are not quite exact.
    constexpr float TOLERANCE = 0.01f;
    return placement.xAxis.x > 0 && placement.yAxis.y > 0 && std::abs(placement.xAxis.y) < TOLERANCE &&
           std::abs(placement.yAxis.x) < TOLERANCE;
}

PixelRect Canvas::coveredPixels(const Transform& placement, float fringe) const {
    const Point a = placement.origin;
    const Point b = placement.apply({1, 0});
    const Point c = placement.apply({0, 1});
    const Point d = placement.apply({1, 1});
    // d sums the origin and both axes, so a NaN or an infinity in any of them shows here.
    if (!std::isfinite(d.x) || !std::isfinite(d.y)) return {};

    auto nearest = [](float edge, int least, int most) {
        return static_cast<int>(std::lround(std::clamp<float>(edge, least, most)));
    };
    const auto [left, right] = std::minmax({a.x, b.x, c.x, d.x});
    const auto [top, bottom] = std::minmax({a.y, b.y, c.y, d.y});
    // Without a fringe, edges at 1.4 and 3.6 become 1 and 4, three pixels. The far edge is clamped
    // to no less than the near one, so no size is negative.
    const int x = nearest(left - fringe, clip.x, clip.right());
    const int y = nearest(top - fringe, clip.y, clip.bottom());
    return {x, y, nearest(right + fringe, x, clip.right()) - x, nearest(bottom + fringe, y, clip.bottom()) - y};
}

Canvas Canvas::clippedTo(const Transform& placement) const {
    Canvas inner = *this;
    inner.clip = coveredPixels(placement, 0);
    return inner;
}

bool Canvas::reaches(const Transform& placement) const { return !coveredPixels(placement, 1).isEmpty(); }

void Canvas::fill(Pixel color) {
    for (int y = clip.y; y < clip.bottom(); ++y) {
        Pixel* row = target.row(y) + clip.x;
        if (alphaOf(color) == OPAQUE)
            std::fill_n(row, clip.width, color);
        else
            combineRow(row, row, clip.width, [front = broadcast(color)](Quad, Quad back) { return over(front, back); });
    }
}

void Canvas::fill(const Transform& placement, Pixel color) {
    if (isUpright(placement))
        clippedTo(placement).fill(color);
    else
        blendTransformed({1, 1, {color}}, placement, NO_TINT);
}

void Canvas::blend(const Bitmap& source, int left, int top, Pixel tint, bool opaque) {
    const PixelRect area = clip.intersection({left, top, source.width, source.height});
    if (area.isEmpty()) return;
    for (int y = area.y; y < area.bottom(); ++y) {
        const Pixel* from = source.row(y - top) + (area.x - left);
        Pixel* to = target.row(y) + area.x;
        // A tint may carry alpha, so even an opaque source is blended under one.
        if (opaque && tint == NO_TINT)
            std::copy_n(from, area.width, to);
        else
            blendRow(from, to, area.width, tint);
    }
}

void Canvas::blendTransformed(const Bitmap& source, const Transform& placement, Pixel tint) {
    const PixelRect area = coveredPixels(placement, 1);
    const std::optional<Transform> toUnitSquare = placement.inverse();
    if (area.isEmpty() || !toUnitSquare) return;

    const Size size{placement.xAxis.length(), placement.yAxis.length()};
    std::vector<Pixel> row(area.width);
    for (int y = area.y; y < area.bottom(); ++y) {
        for (int x = 0; x < area.width; ++x) {
            const Point place = toUnitSquare->apply({area.x + x + 0.5f, y + 0.5f});
            const float covered = coverage(place.x, size.width) * coverage(place.y, size.height);
            // Mixing from 0 fades all four channels alike, which keeps the pixel premultiplied for
            // blendRow.
            row[x] = covered > 0 ? mix(0, sample(source, place), covered) : 0;
        }
        blendRow(row.data(), target.row(y) + area.x, area.width, tint);
    }
}

}  // namespace engine
