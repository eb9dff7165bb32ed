/*
 * Sets up the main title's board, runs it one frame at a time, and carries its state and events to
 * and from the host. Allocation and ROM mounting come first, since the later steps use the RAM
 * sizes and the patched signal program. Each call of exec clears the status, runs the visible part
 * and then the vertical blank, and draws from a copy of sprite RAM. While the processors run,
 * noteHook turns program addresses into the status that the host sees after the frame. Saving and
 * loading share one list of fields, so both walk the state image in the same order.
 */
#include "emulator/board/title_driver_halvex.h"

#include "emulator/board/allocate.h"
#include "emulator/board/high_score.h"

using namespace halvex;

namespace {

// The two parts add up to 0.0182222846 s, which is one frame at the layout's 54.877857 frames a
// second. Change one of the three numbers and the others must follow.
constexpr float ACTIVE_SECONDS = 0.016692169f;
constexpr float VERTICAL_BLANK_SECONDS = 0.0015301156f;

constexpr uint8_t DEFAULT_DIP = 0x80;
constexpr uint8_t HIGH_SCORE_ATTRIBUTE = 0x38;

// Where the signal processor's program idles, and the two words that make it sleep there instead.
constexpr uint32_t SIGNAL_IDLE_LOOP = 0x21;
constexpr uint16_t SIGNAL_SLEEP = 0xA0FF;
constexpr uint16_t SIGNAL_NOP = 0x7F00;

struct LayerRam {
    uint32_t bankSize;
    uint32_t banks;
};
// In the order of the layers array: text, background, foreground. A bank's size must be a power of
// two, because TileLayer::selectWord uses bankSize - 2 as a mask.
constexpr std::array<LayerRam, LAYER_COUNT> LAYER_RAMS{{{0x1000, 1}, {0x2000, 2}, {0x2000, 1}}};

using enum RomRegion;

// clang-format off
constexpr RomMount MOUNTS[] = {
    {6, MAIN, 0x000000, 2}, {7, MAIN, 0x000001, 2},
    {26, MAIN, 0x020000, 2}, {27, MAIN, 0x020001, 2},
    {25, SOUND, 0x0000},
    {23, SIGNAL, 0x0000, 2}, {24, SIGNAL, 0x0001, 2},
    // The planes of the text, the foreground, the background and the sprites.
    {10, VIDEO, 0x00000}, {9, VIDEO, 0x04000}, {8, VIDEO, 0x08000},
    {18, VIDEO, 0x0C000}, {17, VIDEO, 0x1C000}, {15, VIDEO, 0x2C000}, {16, VIDEO, 0x3C000},
    {14, VIDEO, 0x4C000}, {13, VIDEO, 0x54000}, {12, VIDEO, 0x5C000}, {11, VIDEO, 0x64000},
    {22, VIDEO, 0x6C000}, {21, VIDEO, 0x7C000}, {20, VIDEO, 0x8C000}, {19, VIDEO, 0x9C000},
};
// clang-format on

constexpr uint32_t HOOKS[] = {
    HOOK_GAME_OVER,   HOOK_PLAY_START, HOOK_CONTINUE_POINT, HOOK_PLAYER_MISS,
    HOOK_STAGE_CLEAR, HOOK_UNREPORTED, HOOK_IN_PLAY,
};

}  // namespace

// constinit has the layout ready before any code runs, so the constructor can hand it to the base
// class even for a static object. The video ROM size is where the last sprite plane ends: 0x9C000
// + 0x10000 = 0xAC000.
constinit const BoardLayout titleDriver_halvex::LAYOUT{
    .frameRate = 54.877857f,  // The last digit counts: 54.87786f is the next float up, and resamples differently.
    .mainClock = 7'000'000,
    .hasSignalCpu = true,
    .romWindow1 = PROGRAM_ROM,
    .romWindow2 = std::nullopt,
    .ramWindow = WORK_RAM,
    .videoRomSize = 0xAC000,
    .mounts = MOUNTS,
    .hooks = HOOKS,
    .stateHeader = {.magic = {'H', 'X', 'S', 'D'}, .titleId = 0},
};

bool titleDriver_halvex::allocVideoRamMemory() {
    for (size_t i = 0; i < layers.size(); ++i) {
        // selectWord and selected compute with this size, so it has to be set before the first
        // access to a layer register or data port.
        layers[i].bankSize = LAYER_RAMS[i].bankSize;
        if (!allocateZeroed(layers[i].ram, LAYER_RAMS[i].bankSize * LAYER_RAMS[i].banks)) return false;
    }
    return allocateZeroed(video.memory.spriteRam, SPRITE_RAM.size()) &&
           allocateZeroed(video.memory.displaySpriteRam, SPRITE_RAM.size()) &&
           allocateZeroed(video.memory.bgPaletteRam, PALETTE_RAM.size());
}

bool titleDriver_halvex::mountRomImage(const RomImages& images) {
    if (!CommonTitleDriver::mountRomImage(images)) return false;
    // The patch goes in after the images are mounted, or they would overwrite it. The processor
    // counts its program in words, so word 0x21 is byte 0x42 and the second patch lands at 0x44.
    setWord32010(SIGNAL_IDLE_LOOP * 2, SIGNAL_SLEEP);
    setWord32010(SIGNAL_IDLE_LOOP * 2 + 2, SIGNAL_NOP);
    return true;
}

void titleDriver_halvex::initializeHardware() {
    titleDriverBase::initializeHardware();
    link = {};
    for (TileLayer& layer : layers) layer.offset = layer.ramBank = layer.tileBank = 0;
    inVerticalBlank = false;
    setZ80PortData(DIFFICULTY_DIP_PORT, DEFAULT_DIP);
}

// One call runs one whole frame. The phase and the seconds passed in are ignored, and the result
// is 1 for that frame.
int32_t titleDriver_halvex::exec(int32_t, float, bool drawFrame) {
    // This comes before the slices because noteHook fills the status in while they run. Cleared
    // later, the frame's events would be lost.
    clearExecuteStatus();
    clearSyncExecMultiCpu();
    runSlice(ACTIVE_SECONDS);

    // The flag goes up before the interrupt, so that a handler which reads VERTICAL_BLANK_PORT
    // already finds the blank bit set.
    inVerticalBlank = true;
    raiseVerticalBlankInterrupt();
    runSlice(VERTICAL_BLANK_SECONDS);
    inVerticalBlank = false;

    // Without a picture to draw, the frame still runs in full and just the sprite copy and the
    // drawing are left out. The copy has to come before draw, which takes its sprites from
    // displaySpriteRam.
    if (drawFrame && host.pixels) {
        copyToDispSpriteRam();
        draw(host.pixels, host.width, host.height);
    }
    finishFrame();
    return 1;
}

// The order of these calls is the layout of the state image, for saving and loading alike. To
// move, add or drop a field makes images saved before unreadable and can change STATE_IMAGE_SIZE.
template <class Cursor>
void titleDriver_halvex::fields(Cursor& at) {
    auto& [text, background, foreground] = layers;
    at(background.ram, foreground.ram, text.ram, video.memory.spriteRam, video.memory.bgPaletteRam);
    at(text.offset, background.offset, foreground.offset, background.ramBank, foreground.tileBank);
    at(link, interruptEnable);
}

int32_t titleDriver_halvex::saveState(uint8_t* buffer, int32_t size, uint8_t** next) {
    return saveImage(*this, buffer, size, next);
}

bool titleDriver_halvex::loadState(const uint8_t* buffer, int32_t size, const uint8_t** next) {
    if (!loadImage(*this, buffer, size, next)) return false;
    for (TileLayer& layer : layers) {
        // The data ports and drawBg index with these values as they stand, so loaded ones are
        // brought into range here. An offset of 0x2003 in a bank of 0x2000 bytes becomes 0x0002.
        layer.selectWord(layer.offset);
        layer.ramBank &= 1;
        layer.tileBank &= 1;
    }
    return true;
}

// The status holds one event, so a later hook in the same frame replaces an earlier one. The
// in-play mark is a flag of its own and is added without disturbing the status.
void titleDriver_halvex::noteHook(uint32_t address) {
    switch (address) {
        case HOOK_GAME_OVER:
            // The first pass only turns the flag on. The second finds it on, reports the game over
            // and turns it off again for the next pair.
            if (gameOverHalfPassed) executeStatus = EXEC_STATUS_GAME_OVER;
            gameOverHalfPassed = !gameOverHalfPassed;
            break;
        case HOOK_PLAY_START: executeStatus = EXEC_STATUS_PLAY_START; break;
        case HOOK_CONTINUE_POINT: executeStatus = EXEC_STATUS_CONTINUE_POINT; break;
        case HOOK_STAGE_CLEAR: executeStatus = EXEC_STATUS_STAGE_CLEAR; break;
        case HOOK_PLAYER_MISS: executeStatus = EXEC_STATUS_PLAYER_MISS; break;
        case HOOK_IN_PLAY: executeFlags |= EXEC_FLAG_IN_PLAY; break;
        default: break;
    }
}

void titleDriver_halvex::clearProcessFlag(bool) {
    // A single pass left over from before would otherwise pair with the first pass of the next
    // game over and report it one pass early.
    gameOverHalfPassed = false;
    clearSubProcessFlag();
}

void titleDriver_halvex::setHighScore(uint32_t score) {
    const HighScore digits{score};
    setLongWord(HIGH_SCORE_BCD, digits.bcd);
    setLongWord(HIGH_SCORE_BCD + 4, digits.bcd);
    // The display drops the highest digit to make room for the score's last, which is always 0.
    for (uint32_t cell = 0; cell < digits.characters.size(); ++cell) {
        // Cell 0 takes character 1, cell 1 takes character 2 and so on. The last cell has no
        // character left to take and gets 0.
        const uint8_t character = cell + 1 < digits.characters.size() ? digits.characters[cell + 1] : 0;
        setWord(HIGH_SCORE_CELLS + 2 * cell, HIGH_SCORE_ATTRIBUTE << 8 | character);
    }
}
