/*
 * Paints scenery on grids that wrap at the edges, so what leaves on one side comes back on the
 * other. makeTerrain lays hills of shrinking size over one another, and paintBand turns a range of
 * those heights into shaded pens. The random numbers come straight from a seeded mt19937, whose
 * sequence the standard fixes, so a seed gives the same numbers in each build.
 */
#include "demo/tools/picture.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace demo {
namespace {

constexpr int BRIGHTEST_PEN = 15;
constexpr int FINEST_SPAN = 4;
constexpr double ROUGHNESS = 0.56;
// Each of 0 to 15 appears once. Added as sixteenths before the fraction is cut off, they turn a
// level of 2.5 into 3 in half of the cells.
constexpr int DITHER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

double ease(int offset, int span) {
    const double t = static_cast<double>(offset) / span;
    return t * t * (3 - 2 * t);
}

void addHills(Terrain& terrain, std::mt19937& random, int span, double weight) {
    Terrain corners(terrain.width / span, terrain.height / span);
    for (double& corner : corners.values) corner = weight * (random() % 1024);

    // Each size of hill has its own origin, or their edges would line up into a visible grid.
    const int left = random() % terrain.width;
    const int top = random() % terrain.height;
    for (int y = 0; y < terrain.height; y++) {
        for (int x = 0; x < terrain.width; x++) {
            const auto along = [&](int row) {
                // The corner past the last wraps to the first, which closes the seam: with width
                // 128 and span 32, x from 96 on blends corner 3 into corner 0.
                return std::lerp(corners.at(x / span, row), corners.at(x / span + 1, row), ease(x % span, span));
            };
            terrain.at(left + x, top + y) += std::lerp(along(y / span), along(y / span + 1), ease(y % span, span));
        }
    }
}

}  // namespace

Terrain makeTerrain(int width, int height, int seed, int span) {
    Terrain terrain(width, height);
    std::mt19937 random(seed);
    // A span of 32 gives passes of 32, 16, 8 and 4, with weights 1, 0.56, 0.31 and 0.18.
    for (double weight = 1; span >= FINEST_SPAN; span /= 2, weight *= ROUGHNESS)
        addHills(terrain, random, span, weight);

    const auto [lowest, highest] = std::ranges::minmax(terrain.values);
    // The added 1 avoids a division by zero on flat ground and keeps the highest point below 100,
    // so a band that ends at 100 includes it.
    for (double& value : terrain.values) value = (value - lowest) / (highest - lowest + 1) * 100;
    return terrain;
}

void paintBand(Picture& picture, const Terrain& terrain, const Band& band) {
    for (int y = 0; y < picture.height; y++) {
        for (int x = 0; x < picture.width; x++) {
            const double height = terrain.at(x, y);
            // The upper end is left out, so bands that share a limit do not overlap, and equal
            // limits never reach the division below.
            if (height < band.from || height >= band.to) continue;

            const double slope = terrain.at(x + 1, y + 1) - terrain.at(x - 1, y - 1);
            const double level = (height - band.from) / (band.to - band.from) * (band.lastPen - band.firstPen);
            const double shade = level + slope * band.relief / 32 + DITHER[y % 4][x % 4] / 16.0;
            picture.at(x, y) = std::clamp(band.firstPen + static_cast<int>(shade), band.firstPen, band.lastPen);
        }
    }
}

void paintStars(Picture& picture, int seed, int count, int firstPen, int lastPen) {
    std::mt19937 random(seed);
    for (int star = 0; star < count; star++) {
        const int x = random() % picture.width;
        const int y = random() % picture.height;
        const int pen = firstPen + random() % (lastPen - firstPen + 1);
        picture.at(x, y) = pen;
        if (pen < BRIGHTEST_PEN) continue;
        for (int side : {-1, 1}) picture.at(x + side, y) = picture.at(x, y + side) = pen - 1;
    }
}

void stamp(Picture& picture, const Picture& block, int left, int top) {
    for (int y = 0; y < block.height; y++) {
        for (int x = 0; x < block.width; x++) {
            // Pen 0 leaves the picture as it was, so a block need not look rectangular.
            if (const uint8_t pen = block.at(x, y)) picture.at(left + x, top + y) = pen;
        }
    }
}

}  // namespace demo
