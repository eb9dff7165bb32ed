// Both renderers against naive ones that work out each pixel from the ROM images.
#include <algorithm>
#include <functional>

#include "tests/emulator/board/brimlor_test.h"

namespace {

Words randomWords(std::mt19937& random, size_t count) {
    Words words(count);
    for (uint16_t& word : words) word = static_cast<uint16_t>(random());
    return words;
}

// Compares the whole frame buffer: the picture, the ring that repeats its edge, and zero elsewhere.
void expectPicture(const std::vector<uint32_t>& pixels, const std::function<uint16_t(int, int)>& colourAt) {
    // The buffer is 512 pixels wide and the 320 by 240 picture starts 8 rows and 8 columns into
    // it, so these ranges cover 256 whole rows.
    for (int y = -8; y < 248; ++y) {
        for (int x = -8; x < 504; ++x) {
            const int nearX = std::clamp(x, 0, 319), nearY = std::clamp(y, 0, 239);
            // The distance is 0 inside the picture and 1 on the ring around it. A corner such as
            // (-1, -1) is 2 away, so it must be zero.
            const bool painted = std::abs(x - nearX) + std::abs(y - nearY) <= 1;
            const uint32_t expected = painted ? pixelOf(colourAt(nearX, nearY)) : 0;
            const uint32_t actual = pixels[(y + 8) * 512 + x + 8];
            if (actual != expected)
                FAIL() << "at " << x << ", " << y << ": " << std::hex << actual << ", not " << expected;
        }
    }
}

class HalvexRenderer : public HalvexTest {
protected:
    struct Layer {
        Words map;
        int scrollX, scrollY;
    };

    // Each random word goes both to the board and into a copy here, from which colourAt() works
    // out the expected picture, so the two must stay in step.
    void randomScene(int round) {
        palette = randomWords(random, 1792);
        for (uint32_t i = 0; i < palette.size(); i += 2)
            board->setLongWord(0x050000 + 2 * i, joinHalves(palette[i], palette[i + 1]));
        sprites = randomWords(random, 2048);
        for (uint32_t i = 0; i < sprites.size(); ++i) board->setWord(0x040000 + 2 * i, sprites[i]);

        board->setWord(0x07800C, 8);
        for (uint32_t index = 0; index < 3; ++index) {
            // The rounds go through every alignment to the tile grid.
            const auto scroll = [&] { return static_cast<int>((random() & 0xFFF8) + (round + index) % 8); };
            Layer& layer = layers[index] = {randomWords(random, index == 0 ? 2048 : 4096), scroll(), scroll()};
            board->setLongWord(0x070000 + 0x2000 * index, joinHalves(layer.scrollX, layer.scrollY));
            for (uint16_t i = 0; i < layer.map.size(); ++i) {
                // The map is filled through a port: the index is written first, then the word for
                // it.
                board->setWord(0x070004 + 0x2000 * index, i);
                board->setWord(0x07E000 + 2 * index, layer.map[i]);
            }
        }
        foregroundBank = round % 2;
        // In even rounds the bank is 0 while the 9 that follows is odd, so a renderer that took
        // its bank from the 9 would draw the wrong characters.
        board->setWord(0x07800C, 10 + foregroundBank);
        board->setWord(0x07800C, 9);  // Must not show.
    }

    int pen(const HalvexRoms::Planes& set, int side, int character, int x, int y) const {
        int value = 0;
        for (const size_t entry : set.entries) {
            // Each ROM entry holds one bit per pixel, the first entry the top bit of the pen, and
            // the leftmost pixel is bit 7 of its byte. For a side of 16, character 1, row 0,
            // column 9 is bit 265: byte 33, shifted right by 6.
            value = 2 * value + (roms.entries[entry][((character * side + y) * side + x) / 8] >> (7 - x % 8) & 1);
        }
        return value;
    }

    uint16_t colourAt(int x, int y) const {
        int colour = 0, priority = 0;
        const auto paint = [&](const Layer& layer, const HalvexRoms::Planes& set, int characters, int bank, int base,
                               int groupMask, int level) {
            // Maps are 64 tiles wide, so their size over 8 is the height in pixels: 256 for the
            // 2048 words of text, 512 for the others.
            const int mapX = (x + layer.scrollX + 55) % 512, mapY = (y + layer.scrollY + 30) % (layer.map.size() / 8);
            const int entry = layer.map[mapY / 8 * 64 + mapX / 8];
            const int value = pen(set, 8, entry % characters + 4096 * bank, mapX % 8, mapY % 8);
            // Pen 0 is transparent except in the background, which fills the picture and so sets
            // the priority everywhere.
            if (value == 0 && level > 1) return;
            colour = base + (entry >> 8 & groupMask) + value;
            priority = level;
        };
        paint(layers[1], HalvexRoms::BACKGROUND, 4096, 0, 0x400, 0xF0, 1);
        paint(layers[2], HalvexRoms::FOREGROUND, 4096, foregroundBank, 0x500, 0xF0, 2);
        paint(layers[0], HalvexRoms::TEXT, 2048, 0, 0x600, 0xF8, 3);

        for (const uint16_t* sprite = sprites.data(); sprite != sprites.data() + 2048; sprite += 4) {
            const int row = y - (sprite[3] / 128 - 16);
            // A sprite shows over layers of its own level or below. Sprites are not compared with
            // one another, so a later one covers an earlier one.
            if (row < 0 || row > 15 || (sprite[1] >> 10 & 3) < priority) continue;
            const bool flipX = sprite[1] & 0x100, flipY = sprite[1] & 0x200;
            // A flipped sprite starts 15 pixels further left for the same position word.
            const int column = x - (sprite[2] / 128 - (flipX ? 46 : 31));
            if (column < 0 || column > 15) continue;
            const int value =
                pen(HalvexRoms::SPRITES, 16, sprite[0] % 2048, flipX ? 15 - column : column, flipY ? 15 - row : row);
            if (value != 0) colour = sprite[1] % 64 * 16 + value;
        }
        return palette[colour];
    }

    std::mt19937 random{1};
    Words palette, sprites;
    std::array<Layer, 3> layers;  // Text, background, foreground.
    int foregroundBank = 0;
};

TEST_F(HalvexRenderer, EqualsTheNaiveOneOnRandomScenes) {
    roms.randomGraphics(random);
    // Some characters are blank, which the renderer knows in advance.
    for (const auto& set : {HalvexRoms::TEXT, HalvexRoms::FOREGROUND, HalvexRoms::BACKGROUND}) {
        // The same leading part is cleared in each plane of a set, since a character is blank only
        // when its bits are zero in all of them.
        for (const size_t entry : set.entries) std::fill_n(roms.entries[entry].begin(), set.size / 4, 0);
    }
    start();
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        randomScene(round);
        // The first and the last character, cut by the edges, are where a fetch could leave the set.
        for (const auto& [index, sprite] :
             {std::pair{0, Words{0, 0x0C00, 350 << 7, 100 << 7}}, {4, Words{2047, 0x0C00, 16 << 7, 100 << 7}}}) {
            // Position 350 puts character 0 at column 350 - 31 = 319 and position 16 puts
            // character 2047 at -15, so each has a single column inside the picture. The copy
            // changes along with the board.
            for (int i = 0; i < 4; ++i) board->setWord(0x040000 + 2 * (index + i), sprites[index + i] = sprite[i]);
        }
        kelemu_execEmulator(true);
        expectPicture(pixels, [this](int x, int y) { return colourAt(x, y); });
    }
}

class BrimlorRenderer : public BrimlorTest {
protected:
    void randomScene() {
        for (size_t set = 0; set < 2; ++set) {
            palettes[set] = randomWords(random, 1024);
            for (uint32_t i = 0; i < 1024; ++i) board->setWord(0x144000 + 0x2000 * set + 2 * i, palettes[set][i]);
        }
        registers = randomWords(random, 10);
        for (uint32_t i = 0; i < 8; ++i) board->setWord(0x100010 + 2 * i, registers[i]);
        board->setLongWord(0x1C0000, joinHalves(registers[8], registers[9]));
        maps = randomWords(random, 4 * 4096 * 2);
        for (uint16_t i = 0; i < 4 * 4096; ++i) {
            board->setWord(0x100002, i);
            board->setLongWord(0x100004, joinHalves(maps[2 * i], maps[2 * i + 1]));
        }
        sprites = randomWords(random, 1024);
        sizes = randomWords(random, 64);
        board->setWord(0x0C0002, 0);
        for (const uint16_t word : sprites) board->setWord(0x0C0004, word);
        for (const uint16_t word : sizes) board->setWord(0x0C0006, word);
    }

    // The tiles' planes are entries 8 to 5, the sprites' 4 to 1.
    int pen(int set, int character, int x, int y) const {
        int value = 0;
        for (int plane = 0; plane < 4; ++plane) {
            // A character row is one byte per plane, and 16,384 characters of 8 rows fill the
            // 0x20000 bytes of an entry.
            value = 2 * value + (roms.entries[8 - 4 * set - plane][character % 16'384 * 8 + y] >> (7 - x) & 1);
        }
        return value;
    }

    uint16_t colourAt(int x, int y) const {
        uint16_t colour = 0;
        int priority = 0;
        for (int layer = 0; layer < 4; ++layer) {
            // Each map is 64 tiles, or 512 pixels, both ways, and masking with 511 wraps a
            // negative sum correctly too.
            const int mapX = (x + registers[2 * layer] - registers[8] + 501 - 2 * layer) & 511;
            const int mapY = (y + registers[2 * layer + 1] - registers[9] + 257) & 511;
            const uint16_t* entry = &maps[2 * (layer * 4096 + mapY / 8 * 64 + mapX / 8)];
            const int value = pen(0, entry[1], mapX % 8, mapY % 8);
            // A tie leaves the earlier layer in front, and priority 0 never wins. Layer 0 is
            // painted regardless, even with pen 0, so there is always a backdrop.
            const bool wins = value != 0 && entry[0] >> 12 > priority;
            if (wins) priority = entry[0] >> 12;
            if (wins || layer == 0) colour = palettes[0][entry[0] % 64 * 16 + value];
        }
        for (const uint16_t* sprite = sprites.data(); sprite != sprites.data() + 1024; sprite += 4) {
            // Width and height count tiles of 8 pixels, and a zero in either makes the sprite
            // vanish at the test below.
            const int size = sizes[sprite[1] / 64 % 64], width = size % 16, height = size / 16 % 16;
            // Nine-bit positions from 384 up are negative: 511 becomes (511 + 128) % 512 - 128 =
            // -1.
            const int column = x - ((sprite[2] / 128 + 128) % 512 - 128),
                      row = y - ((sprite[3] / 128 + 128) % 512 - 128);
            if (column < 0 || column >= 8 * width || row < 0 || row >= 8 * height) continue;
            const int value = pen(1, sprite[0] + row / 8 * width + column / 8, column % 8, row % 8);
            // A sprite wins a tie with a layer, but one of priority 0 never shows, even over the
            // bare backdrop.
            if (value != 0 && sprite[1] >> 12 >= std::max(priority, 1))
                colour = palettes[1][sprite[1] % 64 * 16 + value];
        }
        return colour;
    }

    std::mt19937 random{2};
    std::array<Words, 2> palettes;
    Words registers, maps, sprites, sizes;
};

TEST_F(BrimlorRenderer, EqualsTheNaiveOneOnRandomScenes) {
    for (size_t entry = 1; entry <= 8; ++entry) roms.entries[entry] = randomBytes(random, 0x20000);
    start();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        randomScene();
        kelemu_execEmulator(true);
        expectPicture(pixels, [this](int x, int y) { return colourAt(x, y); });
    }
}

}  // namespace
