// The shape of the picture, and of the tile maps that scroll behind it.
#pragma once

#include <cstdint>

#include "emulator/video/video_hardware.h"

constexpr int32_t PICTURE_WIDTH = 320;
constexpr int32_t PICTURE_HEIGHT = 240;
// The picture lies this far from the top and the left of the host's frame buffer, which needs as much room on the
// other two sides.
constexpr int32_t PICTURE_MARGIN = 8;

constexpr int32_t TILE_SIDE = 8;
constexpr int32_t MAP_COLUMNS = 64;

// Calls `visit(entry number, picture position)` for each tile in view of a map that wraps round and shows its pixel
// `origin` in the picture's top left corner. `mapRows` is a power of two.
template <class Visit>
void forEachTileInView(Position origin, int32_t mapRows, Visit visit) {
    for (int32_t y = -(origin.y & (TILE_SIDE - 1)), row = origin.y >> 3; y < PICTURE_HEIGHT; y += TILE_SIDE, ++row) {
        const int32_t rowStart = (row & (mapRows - 1)) * MAP_COLUMNS;
        int32_t column = origin.x >> 3;
        for (int32_t x = -(origin.x & (TILE_SIDE - 1)); x < PICTURE_WIDTH; x += TILE_SIDE, ++column) {
            visit(rowStart + (column & (MAP_COLUMNS - 1)), Position{x, y});
        }
    }
}
