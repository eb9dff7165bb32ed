// A rectangle of pens, upright as the player sees it, and the brushes with which the art files paint scenery.

#pragma once

#include <cstdint>
#include <vector>

namespace demo {

template <class Value>
struct Grid {
    int width = 0;
    int height = 0;
    std::vector<Value> values;

    Grid() = default;
    Grid(int width, int height) : width(width), height(height), values(width * height) {}

    // Scenery repeats, so coordinates wrap round.
    Value& at(int x, int y) { return values[indexOf(x, y)]; }
    Value at(int x, int y) const { return values[indexOf(x, y)]; }

private:
    int indexOf(int x, int y) const { return (y % height + height) % height * width + (x % width + width) % width; }
};

using Picture = Grid<uint8_t>;
using Terrain = Grid<double>;

// The heights from `from` to `to` take the pens from `firstPen` to `lastPen`. Slopes that face the top left are
// brightened, and the others darkened, by `relief`.
struct Band {
    int from, to, firstPen, lastPen, relief;
};

// Rolling heights from 0 to 100 that repeat without a seam. The widest hills are `span` pixels across.
Terrain makeTerrain(int width, int height, int seed, int span);

void paintBand(Picture& picture, const Terrain& terrain, const Band& band);

// Scatters single pixels. Those of pen 15 get a halo.
void paintStars(Picture& picture, int seed, int count, int firstPen, int lastPen);

void stamp(Picture& picture, const Picture& block, int left, int top);

}  // namespace demo
