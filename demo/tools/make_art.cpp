// demo-make-art FOLDER FILE...
//
// Turns art files into the graphics ROM images, and writes art.h, which tells the main program where everything went.

#include <algorithm>
#include <sstream>
#include <string_view>

#include "demo/tools/art_file.h"
#include "demo/tools/images.h"

namespace demo {
namespace {

// One kind of graphics: which drawings belong to it, the size of its tiles and how its pens are
// split into bit planes. A kind that has no set, such as block, is read but takes no room in the
// ROM.
struct TileSet {
    std::string_view kind;
    std::string_view prefix;
    int tileSize;
    int capacity;
    std::vector<int> planeEntries;  // The first plane holds the pen's highest bit.
};

const TileSet TILE_SETS[] = {
    {"characters", "TEXT_", 8, 2048, {10, 9, 8}},
    {"foreground", "FOREGROUND_", 8, 4096, {18, 17, 15, 16}},
    {"background", "BACKGROUND_", 8, 4096, {14, 13, 12, 11}},
    {"sprite", "SPRITE_", 16, 2048, {22, 21, 20, 19}},
};

// The monitor stands on its side: a row of the ROM is a column of the upright picture, from the bottom up.
void appendTile(std::vector<Bytes>& planes, const Picture& picture, int left, int top, int size) {
    // With four planes the bits run 3, 2, 1, 0, so pen 5 leaves 0, 1, 0, 1. The three planes of
    // the characters can hold pens 0 to 7 alone.
    int bit = std::ssize(planes);
    for (Bytes& plane : planes) {
        bit--;
        for (int x = left; x < left + size; x++) {
            // Eight pixels make a byte, with the lowest one in the picture in its highest bit. A
            // column of a 16-pixel tile gives two bytes, the lower half first.
            for (int step = 0; step < size; step++) {
                if (step % 8 == 0) plane.push_back(0);
                plane.back() = plane.back() << 1 | (picture.at(x, top + size - 1 - step) >> bit & 1);
            }
        }
    }
}

void convertTiles(const Art& art, const TileSet& set, const std::filesystem::path& folder, std::ostream& index) {
    const int size = set.tileSize;
    std::vector<Bytes> planes(set.planeEntries.size());
    // Runs on through all drawings of the set, so at the start of each it is that drawing's first
    // tile. drawSprite counts on the order used here, frame after frame and row by row.
    int tiles = 0;
    for (const Drawing& drawing : art.drawings) {
        if (drawing.kind != set.kind) continue;
        if (drawing.frames.empty()) fail(drawing.name + " has no pixels");

        const int columns = drawing.frames.front().width / size;
        const int rows = drawing.frames.front().height / size;
        index << "static const Picture " << set.prefix << drawing.name << " = {" << tiles << ", " << columns << ", "
              << rows << ", " << drawing.frames.size() << "};\n";
        for (const Picture& frame : drawing.frames) {
            // Also catches a remainder lost in the division: a sprite 20 pixels wide gets 1
            // column, and 16 is not 20.
            if (frame.width != columns * size || frame.height != rows * size) {
                fail(drawing.name + ": the frames must be of one size, in whole tiles");
            }
            for (int tile = 0; tile < columns * rows; tile++, tiles++) {
                appendTile(planes, frame, tile % columns * size, tile / columns * size, size);
            }
        }
        if (tiles > set.capacity) fail(drawing.name + " does not fit into the ROM");
    }
    for (size_t plane = 0; plane < planes.size(); plane++) {
        writeFile(imagePath(folder, set.planeEntries[plane]), planes[plane]);
    }
}

// Keeps the top five bits of each channel, with red lowest: 0xFF8000 becomes 31 + (16 << 5) = 543.
int colourWord(uint32_t rgb) { return (rgb >> 19 & 31) | (rgb >> 11 & 31) << 5 | (rgb >> 3 & 31) << 10; }

void convertPalettes(const Art& art, std::ostream& index) {
    index << "enum {";
    // The names follow the order of the rows written below, so each constant is the index of its
    // palette in PALETTES.
    for (const Palette& palette : art.palettes) index << "PALETTE_" << palette.name << ", ";
    index << "PALETTE_COUNT};\nstatic const uint16_t PALETTES[][16] = {\n";
    for (const Palette& palette : art.palettes) {
        index << "{0";
        for (uint32_t colour : palette.colours) index << ", " << colourWord(colour);
        index << "},\n";
    }
    index << "};\n";
}

}  // namespace
}  // namespace demo

int main(int argc, char** argv) {
    using namespace demo;
    if (argc < 3) fail("usage: demo-make-art FOLDER FILE...");
    const std::filesystem::path folder = argv[1];
    Art art;
    for (int argument = 2; argument < argc; argument++) readArtFile(argv[argument], art);

    std::ostringstream index;
    for (const TileSet& set : TILE_SETS) convertTiles(art, set, folder, index);
    convertPalettes(art, index);
    const std::string text = index.str();
    // The index is written last, so a drawing that fails a check leaves no new art.h behind.
    writeFile(folder / "art.h", Bytes(text.begin(), text.end()));
}
