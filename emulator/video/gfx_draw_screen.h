// The compositor: puts tiles and sprites into the host's frame buffer, by priority.
//
// Most of what is drawn is drawn over again, so colours are looked up last. Until finishPicture, the start of each row
// of the frame buffer holds that row's 16-bit colour numbers, which can be merged eight at a time.
// Used only on the thread that runs the emulator.
#pragma once

#include <cstdint>
#include <vector>

#include "emulator/video/video_hardware.h"

class titleDriverBase;

// A character to draw. It may lie partly or wholly outside the picture.
struct Stamp {
    const uint8_t* pens;  // From gfxChrClass::getDecodeData.
    Position position;    // Of its top left corner, in the picture.
    uint16_t colour;      // The colour number of pen 0.
    uint8_t priority;     // From 0 to 15.
};

struct Flip {
    bool x = false;
    bool y = false;
};

class gfxDrawScreen {
public:
    bool setup(const titleDriverBase* driver);

    // Rows of red, green, blue and alpha bytes. False, leaving no surface set, when the picture and its margin do not
    // fit or the compositor is not set up.
    bool setDrawSurface(void* buffer, int32_t width, int32_t height);

    // With a surface set, a picture is an opaque layer that covers it, any further tiles and sprites, and the finish.
    void clearPriorityBuffer();
    // Tiles are 8 x 8, are drawn from the lowest priority up, and leave theirs behind wherever they show.
    void drawOpaqueTile(const Stamp& tile);
    void drawTransparentTile(const Stamp& tile);
    // Sprites are 8 x 8 or 16 x 16 and hide behind tiles of a higher priority.
    void drawSmallSprite(const Stamp& sprite);
    void drawLargeSprite(const Stamp& sprite, Flip flip);
    // Turns the colour numbers into pixels and clears the rest of the surface.
    void finishPicture();

    // Repeats the picture's outermost pixels in the ring around it, so that a filtered texture has no dark fringe.
    void repairEdgePixel();
    void repairEdge() { repairEdgePixel(); }

    // The whole picture of a board with four tile RAMs, if a surface is set. Words are big-endian.
    //
    // A map has 64 x 64 entries of two words:
    //     word 0   bits 12-15 priority (0: only as layer 0's backdrop), bits 0-5 background palette group
    //     word 1   bits 0-13 character of set 0
    // A sprite has four words, and later ones cover earlier ones:
    //     word 0   bits 0-13 first character of set 1; the others follow it row by row
    //     word 1   bits 12-15 priority (0: not drawn), bits 6-11 word of the size RAM, bits 0-5 sprite palette group
    //     word 2   bits 7-15 X; from 384 on it stands for -128 to -1
    //     word 3   Y, likewise
    // A word of the size RAM gives the width in characters in bits 0-3 and the height in bits 4-7.
    // The flip registers have no effect.
    void drawSurface();

private:
    enum class Ink { OPAQUE_TILE, TRANSPARENT_TILE, SPRITE };

    template <Ink ink, int32_t side, bool mirrored = false>
    void draw(const Stamp& stamp, bool upsideDown = false);

    void drawBackdrop();
    void drawLayer(size_t layer, uint8_t priority);
    void drawSprites();

    uint8_t* surfaceRow(int32_t y) const { return surface + y * pitch; }

    const VideoHardware* video = nullptr;
    uint8_t* surface = nullptr;
    ptrdiff_t pitch = 0;  // Bytes from one row to the next.
    int32_t surfaceHeight = 0;
    std::vector<uint8_t> priorities;  // One for each pixel of the picture.
};
