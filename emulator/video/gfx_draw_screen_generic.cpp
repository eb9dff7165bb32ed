// The four-layer pass. The formats are described at drawSurface's declaration.
#include "emulator/board/byte_order.h"
#include "emulator/video/gfx_draw_screen.h"
#include "emulator/video/picture.h"

namespace {

constexpr int32_t MAP_ROWS = 64;
constexpr uint32_t MAP_ENTRY_BYTES = 4;
constexpr uint32_t SPRITE_BYTES = 8;
constexpr uint8_t TOP_PRIORITY = 15;
constexpr uint16_t CHARACTER_MASK = 0x3FFF;
constexpr size_t TILE_SET = 0;
constexpr size_t SPRITE_SET = 1;

// The first word of a map entry, or the second of a sprite.
struct Attributes {
    uint16_t word;

    uint8_t priority() const { return word >> 12; }
    uint32_t sizeIndex() const { return word >> 6 & 0x3F; }
    uint16_t colour() const { return (word & 0x3F) * 16; }
};

// The top nine bits are the coordinate: 0x0500 gives 10, 0xC000 gives 384 and so -128, and 0xFF80
// gives 511 and so -1.
int32_t spriteCoordinate(uint16_t word) {
    const int32_t value = word >> 7;
    return value < 384 ? value : value - 512;
}

// Calls `visit(attributes, character, picture position)`.
template <class Visit>
void forEachEntryInView(const VideoHardware& video, size_t layer, Visit visit) {
    const Position origin = video.layerOrigin(layer, video.registers.scrollX[layer], video.registers.scrollY[layer]);
    forEachTileInView(origin, MAP_ROWS, [&](int32_t index, Position position) {
        // Both words of the entry are fetched at once, the first in the high half. Row 1, column 1
        // is entry 65, at byte 260.
        const auto entry = readValue<uint32_t>(video.memory.tileRam[layer], index * MAP_ENTRY_BYTES);
        visit(Attributes{highHalf(entry)}, entry & CHARACTER_MASK, position);
    });
}

}  // namespace

void gfxDrawScreen::drawSurface() {
    // A surface is only ever set once video is, so video needs no check. An empty tile set has no
    // character 0 to fall back on.
    if (!surface || video->characters[TILE_SET].characterCount() == 0) return;
    clearPriorityBuffer();
    // The backdrop covers the whole picture, which replaces the pixels left in the buffer by the
    // previous one.
    drawBackdrop();
    for (uint8_t priority = 1; priority <= TOP_PRIORITY; ++priority) {
        // Within a priority, layer 0 is drawn last and ends on top. A higher priority still wins
        // over the layer order: layer 3 at priority 5 covers layer 0 at 4.
        for (const size_t layer : {3, 2, 1, 0}) drawLayer(layer, priority);
    }
    // Sprites test the priorities that the tiles left behind, so all tiles must be drawn first.
    drawSprites();
    finishPicture();
    repairEdgePixel();
}

void gfxDrawScreen::drawBackdrop() {
    const gfxChrClass& tiles = video->characters[TILE_SET];
    forEachEntryInView(*video, 0, [&](Attributes attributes, uint32_t character, Position position) {
        // Priority 0 is passed whatever the entry says. An entry with a higher one is drawn again
        // by drawLayer.
        drawOpaqueTile({tiles.getDecodeData(character), position, attributes.colour(), 0});
    });
}

void gfxDrawScreen::drawLayer(size_t layer, uint8_t priority) {
    const gfxChrClass& tiles = video->characters[TILE_SET];
    forEachEntryInView(*video, layer, [&](Attributes attributes, uint32_t character, Position position) {
        // A blank tile would change neither colours nor priorities, so skipping it only saves
        // time.
        if (attributes.priority() != priority || tiles.isBlank(character)) return;
        drawTransparentTile({tiles.getDecodeData(character), position, attributes.colour(), priority});
    });
}

void gfxDrawScreen::drawSprites() {
    const gfxChrClass& characters = video->characters[SPRITE_SET];
    if (characters.characterCount() == 0) return;
    const std::span<const uint8_t> list = video->memory.displaySpriteRam;

    for (uint32_t at = 0; at < list.size(); at += SPRITE_BYTES) {
        const Attributes attributes{readValue<uint16_t>(list, at + 2)};
        if (attributes.priority() == 0) continue;
        const auto size = readValue<uint16_t>(video->memory.displaySpriteSizeRam, attributes.sizeIndex() * 2);
        // A size of 0x0032 means 2 columns and 3 rows. If either is 0 the loop below never runs,
        // so nothing is divided by zero columns.
        const int32_t columns = size & 0x0F, rows = size >> 4 & 0x0F;
        const auto first = readValue<uint16_t>(list, at);
        const int32_t left = spriteCoordinate(readValue<uint16_t>(list, at + 4));
        const int32_t top = spriteCoordinate(readValue<uint16_t>(list, at + 6));
        const auto colour = static_cast<uint16_t>(SPRITE_PALETTE_START + attributes.colour());
        for (int32_t i = 0; i < columns * rows; ++i) {
            // With 2 columns, i = 3 is column 1 of row 1, 8 pixels right of and below the corner.
            const Position position{left + i % columns * TILE_SIDE, top + i / columns * TILE_SIDE};
            // Character numbers wrap within 14 bits, so 0x3FFF is followed by 0.
            drawSmallSprite(
                {characters.getDecodeData((first + i) & CHARACTER_MASK), position, colour, attributes.priority()});
        }
    }
}
