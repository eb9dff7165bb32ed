// The main title's picture: background, foreground and text, then the sprites among them by priority.
#include "emulator/board/title_driver_halvex.h"
#include "emulator/video/picture.h"

using namespace halvex;

namespace {

// In the video ROM a set's planes follow each other.
struct CharacterSet {
    int32_t romStart;
    int32_t planeSize;
    int32_t planes;
    int32_t side;
    gfxChrClass::Decoder decoder;
};

// Each layer's set, then the sprites'.
constexpr size_t SPRITE_SET = LAYER_COUNT;
// The layer number is the index, so the order must match LAYER_FORMATS. The plane sizes fix the
// number of characters: an 8 by 8 plane takes 8 bytes, so text has 0x4000 / 8 = 0x800, the
// background 0x1000 and the foreground 0x2000, which is two banks. A sprite plane takes 32 bytes,
// which gives 0x800 sprites.
constexpr CharacterSet CHARACTER_SETS[] = {
    {0x00000, 0x04000, 3, 8, &gfxChrClass::decodeChr_halvexText},
    {0x4C000, 0x08000, 4, 8, &gfxChrClass::decodeChr_halvex},
    {0x0C000, 0x10000, 4, 8, &gfxChrClass::decodeChr_halvex},
    {0x6C000, 0x10000, 4, 16, &gfxChrClass::decodeChr_halvexSpr},
};

// A map entry is one word. The bits above the character number, moved down a byte, count from the layer's first colour.
struct LayerFormat {
    // A map is 64 entries wide, so 32 rows of words fill the text layer's 0x1000 bytes and 64 rows
    // fill a 0x2000-byte bank.
    int32_t rows;
    uint16_t characterMask;
    uint16_t firstColour;
    uint8_t priority;
};

constexpr LayerFormat LAYER_FORMATS[LAYER_COUNT] = {
    {32, 0x07FF, 0x600, 3},  // Text.
    {64, 0x0FFF, 0x400, 1},  // Background.
    {64, 0x0FFF, 0x500, 2},  // Foreground.
};
constexpr uint32_t CHARACTERS_PER_BANK = 0x1000;
constexpr Position LAYER_OFFSET{-55, -30};

constexpr uint32_t SPRITE_BYTES = 8;
constexpr uint16_t SPRITE_CHARACTER_MASK = 0x07FF;
constexpr uint16_t SPRITE_COLOUR_MASK = 0x003F;
constexpr uint16_t SPRITE_FLIP_X = 0x0100;
constexpr uint16_t SPRITE_FLIP_Y = 0x0200;
// The sprite coordinates of the picture's top left corner.
constexpr int32_t SPRITE_LEFT = 31;
// This is 15 more than SPRITE_LEFT, one less than a sprite's width, so a mirrored sprite starts 15
// pixels further left for the same coordinate.
constexpr int32_t MIRRORED_SPRITE_LEFT = 46;
constexpr int32_t SPRITE_TOP = 16;

}  // namespace

bool titleDriver_halvex::setupVideoDecodeModule() {
    for (size_t i = 0; i < std::size(CHARACTER_SETS); ++i) {
        const auto [romStart, planeSize, planes, side, decoder] = CHARACTER_SETS[i];
        if (!video.characters[i].setup(&video.memory.rom[romStart], planes * planeSize, side, side, planes,
                                       {0, planeSize, 2 * planeSize, 3 * planeSize})) {
            return false;
        }
        // Every character is decoded once here, so drawing merely looks up finished pixels.
        video.characters[i].decodeEvery(decoder);
    }
    video.layerOffsets.fill(LAYER_OFFSET);
    // The palette works on the RAM that allocVideoRamMemory provides, so that must have succeeded
    // first. Each colour is one word, hence half as many colours as bytes.
    if (!video.bgPalette.setup(video.memory.bgPaletteRam.data(), PALETTE_RAM.size(), 16, PALETTE_RAM.size() / 2))
        return false;
    video.bgPalette.decodeAll();
    return true;
}

// The background goes first and opaque, so it covers what the last picture left in the surface.
// The sprites go last because their priorities are weighed against those that the layers have left
// in the priority buffer, which must therefore be cleared before the first layer.
bool titleDriver_halvex::draw(void* pixels, int32_t width, int32_t height) {
    if (!compositor.setDrawSurface(pixels, width, height)) return false;
    compositor.clearPriorityBuffer();
    drawBg(BACKGROUND, false);
    drawBg(FOREGROUND, true);
    drawBg(TEXT, true);
    drawSprite();
    compositor.finishPicture();
    compositor.repairEdgePixel();
    return true;
}

void titleDriver_halvex::drawBg(Layer index, bool transparent) {
    const TileLayer& layer = layers[index];
    const LayerFormat& format = LAYER_FORMATS[index];
    const uint32_t firstCharacter = layer.tileBank * CHARACTERS_PER_BANK;
    const Position origin = video.layerOrigin(index, layer.scrollX, layer.scrollY);
    forEachTileInView(origin, format.rows, [&](int32_t entry, Position position) {
        const auto word = loadValue<uint16_t>(&layer.ram[entry * 2]);
        // The shift binds tighter than the OR. A background word of 0x3123 gives character 0x123
        // and colour 0x400 | 0x30 = 0x430.
        const uint16_t colour = format.firstColour | (word & ~format.characterMask) >> 8;
        drawBgChr(video.characters[index], firstCharacter + (word & format.characterMask), position, colour,
                  format.priority, transparent);
    });
}

void titleDriver_halvex::drawBgChr(const gfxChrClass& set, uint32_t character, Position position, uint16_t colour,
                                   uint8_t priority, bool transparent) {
    const Stamp tile{set.getDecodeData(character), position, colour, priority};
    // An opaque tile is drawn even when it is blank, since it has to cover the old picture. A
    // blank transparent tile would change nothing and is skipped.
    if (!transparent) {
        compositor.drawOpaqueTile(tile);
    } else if (!set.isBlank(character)) {
        compositor.drawTransparentTile(tile);
    }
}

void titleDriver_halvex::drawSprite() {
    for (uint32_t at = 0; at < SPRITE_RAM.size(); at += SPRITE_BYTES) {
        // A sprite is four words: character, attributes, X and Y.
        const auto word = [&](uint32_t i) { return loadValue<uint16_t>(&video.memory.displaySpriteRam[at + 2 * i]); };
        const uint16_t attributes = word(1);
        const uint8_t priority = attributes >> 10 & 3;
        // Priority 0 means no sprite, so freshly zeroed sprite RAM shows none.
        if (priority == 0) continue;
        const Flip flip{(attributes & SPRITE_FLIP_X) != 0, (attributes & SPRITE_FLIP_Y) != 0};
        // The coordinates are in the top nine bits of their words. An X word of 0x1000 is 32,
        // which puts a plain sprite at 1 and a mirrored one at -14.
        const Position position{(word(2) >> 7) - (flip.x ? MIRRORED_SPRITE_LEFT : SPRITE_LEFT),
                                (word(3) >> 7) - SPRITE_TOP};
        drawSpriteOne(word(0) & SPRITE_CHARACTER_MASK, position, attributes & SPRITE_COLOUR_MASK, priority, flip);
    }
}

void titleDriver_halvex::drawSpriteOne(uint32_t character, Position position, uint16_t colourGroup, uint8_t priority,
                                       Flip flip) {
    const uint8_t* const pens = video.characters[SPRITE_SET].getDecodeData(character);
    // Four planes make 16 colours to a group. The highest group, 0x3F, begins at 0x3F0, so sprites
    // stay below the background's first colour, 0x400.
    compositor.drawLargeSprite({pens, position, static_cast<uint16_t>(colourGroup * 16), priority}, flip);
}
