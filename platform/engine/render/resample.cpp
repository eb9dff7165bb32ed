#include "platform/engine/render/resample.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

// The weights of one new pixel add up to this, so a channel's weighted sum fits 16 bits and flat areas stay exact.
constexpr int FULL_WEIGHT = 256;

// For each new pixel of a row or column, the run of old pixels that it mixes.
class Kernel {
public:
    struct Taps {
        int first;
        std::span<const uint16_t> weights;
    };

    void build(int oldLength, int newLength, Filter filter) {
        const double step = static_cast<double>(oldLength) / newLength;
        // A box one old pixel wide is linear interpolation; a narrower one leaves the inside of a pixel flat.
        const double reach = (filter == Filter::SMOOTH ? std::max(step, 1.0) : step) / 2;
        runs.clear();
        weights.clear();
        for (int index = 0; index < newLength; ++index) {
            const double centre = (index + 0.5) * step;
            addRun(std::max(centre - reach, 0.0), std::min<double>(centre + reach, oldLength));
        }
    }

    Taps operator[](int index) const {
        const Run& run = runs[index];
        return {run.first, {weights.data() + run.offset, run.count}};
    }

private:
    struct Run {
        int first;
        size_t offset;
        size_t count;
    };

    void addRun(double begin, double end) {
        Run run{static_cast<int>(begin), weights.size(), 0};
        for (long given = 0; given < FULL_WEIGHT; ++run.count) {
            const double edge = std::min(static_cast<double>(run.first + run.count + 1), end);
            const long upToEdge = std::lround((edge - begin) / (end - begin) * FULL_WEIGHT);
            weights.push_back(static_cast<uint16_t>(upToEdge - given));
            given = upToEdge;
        }
        runs.push_back(run);
    }

    std::vector<Run> runs;
    std::vector<uint16_t> weights;
};

void stretchRow(const Pixel* source, const Kernel& kernel, std::span<Pixel> target) {
    // Two channels at a time, each in its own half of a word.
    constexpr uint32_t ALTERNATE_BYTES = 0x00FF00FF;
    constexpr uint32_t HALVES = 0x00800080;
    for (size_t x = 0; x < target.size(); ++x) {
        const Kernel::Taps taps = kernel[static_cast<int>(x)];
        const Pixel* pixel = source + taps.first;
        uint32_t redBlue = HALVES;
        uint32_t greenAlpha = HALVES;
        for (uint32_t weight : taps.weights) {
            redBlue += (*pixel & ALTERNATE_BYTES) * weight;
            greenAlpha += (*pixel++ >> 8 & ALTERNATE_BYTES) * weight;
        }
        target[x] = (redBlue >> 8 & ALTERNATE_BYTES) | (greenAlpha & ~ALTERNATE_BYTES);
    }
}

void mixRows(const Bitmap& rows, Kernel::Taps taps, std::vector<uint16_t>& sums, Pixel* target) {
    if (taps.weights.size() == 1) {
        std::copy_n(rows.row(taps.first), rows.width, target);
        return;
    }
    sums.assign(rows.pitch(), FULL_WEIGHT / 2);
    for (uint16_t weight : taps.weights) {
        const auto* channels = reinterpret_cast<const uint8_t*>(rows.row(taps.first++));
        std::transform(sums.begin(), sums.end(), channels, sums.begin(),
                       [weight](uint16_t sum, uint8_t channel) { return sum + channel * weight; });
    }
    std::transform(sums.begin(), sums.end(), reinterpret_cast<uint8_t*>(target),
                   [](uint16_t sum) { return sum / FULL_WEIGHT; });
}

struct WorkingMemory {
    Kernel kernel;
    Bitmap stretched;
    std::vector<uint16_t> sums;
};

void resample(const Bitmap& source, PixelRect from, Bitmap& target, PixelRect to, Filter filter,
              WorkingMemory& memory) {
    if (from.isEmpty() || to.isEmpty()) return;
    auto& [kernel, stretched, sums] = memory;

    kernel.build(from.width, to.width, filter);
    stretched.reset(to.width, from.height);
    for (int y = 0; y < from.height; ++y)
        stretchRow(source.row(from.y + y) + from.x, kernel, {stretched.row(y), static_cast<size_t>(to.width)});

    kernel.build(from.height, to.height, filter);
    for (int y = 0; y < to.height; ++y) mixRows(stretched, kernel[y], sums, target.row(to.y + y) + to.x);
}

}  // namespace

void resample(const Bitmap& source, PixelRect from, Bitmap& target, PixelRect to, Filter filter) {
    // The emulator's picture comes through here every frame, so the working memory is kept.
    static WorkingMemory memory;
    resample(source, from, target, to, filter, memory);
}

Bitmap shrunk(const Bitmap& source, int width, int height) {
    WorkingMemory memory;
    Bitmap target;
    target.reset(width, height);
    resample(source, source.bounds(), target, target.bounds(), Filter::SMOOTH, memory);
    return target;
}

void turn(const Bitmap& source, PixelRect from, int quarterTurns, Bitmap& target) {
    // Where the target's first pixel lies in the source, and the steps to the next pixel and the next row.
    struct Walk {
        int x, y, across, down;
    };
    const int right = from.right() - 1;
    const int bottom = from.bottom() - 1;
    const std::array<Walk, 4> walks{{{from.x, from.y, 1, source.width},
                                     {from.x, bottom, -source.width, 1},
                                     {right, bottom, -1, -source.width},
                                     {right, from.y, source.width, -1}}};
    const Walk& walk = walks[quarterTurns];

    const bool sideways = quarterTurns % 2 != 0;
    target.reset(sideways ? from.height : from.width, sideways ? from.width : from.height);
    for (int y = 0; y < target.height; ++y) {
        const Pixel* start = source.row(walk.y) + walk.x + y * walk.down;
        Pixel* row = target.row(y);
        for (int x = 0, width = target.width; x < width; ++x) row[x] = start[x * walk.across];
    }
}

}  // namespace engine
