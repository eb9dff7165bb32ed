/*
 * Sets up one title's board, runs its frames, saves and restores its state, and turns the game's
 * progress into statuses for the host. A frame is two time slices, and noteHook records the
 * status, flags and game-over state for the hook addresses it is given. After the slices,
 * reportProgress reads the game's own memory and may replace the status. The game-over and
 * continue flags and the milestone count carry over from one frame to the next.
 */
#include "emulator/board/title_driver_brimlor.h"

#include <array>

#include "emulator/board/brimlor_map.h"
#include "emulator/board/high_score.h"

using namespace brimlor;

namespace {

// The two slices add up to 0.017357143 seconds, one frame at the layout's 57.61317 frames per
// second. Change them together with that rate.
constexpr float VERTICAL_BLANK_SECONDS = 0.00086785713f;
constexpr float ACTIVE_SECONDS = 0.016489286f;

// The tiles, then the sprites.
constexpr int32_t CHARACTER_SETS = 2;
// The video ROM mounts interleave in pairs, even and odd bytes, and the pairs start 0x40000 apart,
// so two pairs make up one set.
constexpr int32_t CHARACTER_SET_SIZE = 0x80000;
constexpr std::array<Position, 4> LAYER_OFFSETS{{{-501, -257}, {-499, -257}, {-497, -257}, {-495, -257}}};

// The least values of the progress word that pass a round's milestones, and the one that then starts the next round.
constexpr std::array<uint16_t, 4> MILESTONES{20, 42, 61, 80};
constexpr uint16_t ROUND_START = 2;

constexpr uint32_t HIGH_SCORE_ENTRY = 0x70300000;

using enum RomRegion;

// clang-format off
constexpr RomMount MOUNTS[] = {
    {14, MAIN, 0x000000},
    {9, SOUND, 0x0000},
    {8, VIDEO, 0x00000, 2}, {7, VIDEO, 0x00001, 2},
    {6, VIDEO, 0x40000, 2}, {5, VIDEO, 0x40001, 2},
    {4, VIDEO, 0x80000, 2}, {3, VIDEO, 0x80001, 2},
    {2, VIDEO, 0xC0000, 2}, {1, VIDEO, 0xC0001, 2},
};
// clang-format on

constexpr uint32_t HOOKS[] = {HOOK_GAME_OVER, HOOK_CONTINUE_WAIT, HOOK_FLAG_0, HOOK_FLAG_1};

// There is one entry for every two bytes of RAM. Everything is decoded once here, since later
// palette writes decode only the entries they touch.
bool setupPalette(gfxPaletteClass& palette, std::span<const uint8_t> ram) {
    const auto size = static_cast<int32_t>(ram.size());
    if (!palette.setup(ram.data(), size, 16, size / 2)) return false;
    palette.decodeAll();
    return true;
}

}  // namespace

constinit const BoardLayout titleDriver_brimlor::LAYOUT{
    .frameRate = 57.61317f,
    .mainClock = 10'000'000,
    .hasSignalCpu = false,
    .romWindow1 = PROGRAM_ROM,
    .romWindow2 = SECOND_ROM,
    .ramWindow = WORK_RAM,
    .videoRomSize = CHARACTER_SETS * CHARACTER_SET_SIZE,
    .mounts = MOUNTS,
    .hooks = HOOKS,
    .stateHeader = {.magic = {'B', 'R', 'S', 'D'}, .titleId = 1},
};

// The hooks go in last, and only if the common set-up has succeeded.
bool titleDriver_brimlor::setup(const uint8_t* const* images, const int32_t* sizes, int32_t count) {
    setZ80PortData(DIFFICULTY_DIP_PORT, 0);
    return CommonTitleDriver::setup(images, sizes, count) && setupExCode();
}

// Needs the video ROM in place, because the characters are decoded from it here. The sprite set
// starts at 0x80000.
bool titleDriver_brimlor::setupVideoDecodeModule() {
    for (int32_t i = 0; i < CHARACTER_SETS; ++i) {
        gfxChrClass& set = video.characters[i];
        if (!set.setup(&video.memory.rom[i * CHARACTER_SET_SIZE], CHARACTER_SET_SIZE, 8, 8, 4, {})) return false;
        set.decodeEvery(&gfxChrClass::decodeChr);
    }
    video.layerOffsets = LAYER_OFFSETS;
    return setupPalette(video.bgPalette, video.memory.bgPaletteRam) &&
           setupPalette(video.spritePalette, video.memory.spritePaletteRam);
}

// On this board a frame starts with the vertical blank, and shows the sprites of the frame before.
int32_t titleDriver_brimlor::exec(int32_t, float, bool drawFrame) {
    // Must come before the slices, in which the hooks set the status and flags anew.
    clearExecuteStatus();
    // Taken before the game runs and rewrites its sprite RAM, which is what delays the sprites by
    // a frame.
    copyToDispSpriteRam();
    clearSyncExecMultiCpu();
    raiseVerticalBlankInterrupt();
    runSlice(VERTICAL_BLANK_SECONDS);
    runSlice(ACTIVE_SECONDS);
    if (drawFrame) draw(host.pixels, host.width, host.height);
    finishFrame();
    // Comes after both slices, so a status set here replaces one that a hook has set in this
    // frame.
    reportProgress();
    return 1;
}

// The order of these fields is the layout of the state image, so moving, adding or removing one
// makes existing images unreadable.
template <class Cursor>
void titleDriver_brimlor::fields(Cursor& at) {
    VideoMemory& memory = video.memory;
    VideoRegisters& registers = video.registers;
    at(memory.tileRam, memory.spriteRam, memory.spriteSizeRam, memory.bgPaletteRam, memory.spritePaletteRam);
    at(registers.scrollX, registers.scrollY, registers.spriteRamOffset, registers.tileRamOffset);
    at(registers.tileOffsetX, registers.tileOffsetY, interruptEnable);
}

int32_t titleDriver_brimlor::saveState(uint8_t* buffer, int32_t size, uint8_t** next) {
    return saveImage(*this, buffer, size, next);
}

bool titleDriver_brimlor::loadState(const uint8_t* buffer, int32_t size, const uint8_t** next) {
    if (!loadImage(*this, buffer, size, next)) return false;
    // Only the low 16 bits of the two offset registers are kept: 0x00012010 becomes 0x2010. A
    // refused image returns before this.
    video.registers.spriteRamOffset = lowHalf(video.registers.spriteRamOffset);
    video.registers.tileRamOffset = lowHalf(video.registers.tileRamOffset);
    return true;
}

void titleDriver_brimlor::noteHook(uint32_t address) {
    switch (address) {
        case HOOK_GAME_OVER:
            executeStatus = EXEC_STATUS_GAME_OVER;
            gameOver = true;
            break;
        case HOOK_CONTINUE_WAIT:
            // The wait counts only after a game over has been seen.
            if (!gameOver) break;
            waitingForContinue = true;
            // Cleared so that any later nonzero value shows that the game has been continued.
            setLongWord(CONTINUE_WORDS, 0);
            break;
        case HOOK_FLAG_0: executeFlags |= 1 << 0; break;
        case HOOK_FLAG_1: executeFlags |= 1 << 1; break;
        default: break;
    }
}

// Reports at most one event a frame. If the progress word jumps to 45 with no milestone passed,
// this frame reports 4098 and the next 4099, and then nothing follows until the word reaches 61.
void titleDriver_brimlor::reportProgress() {
    if (waitingForContinue) {
        // Returning here leaves the hook's game-over status in place.
        if (getLongWord(CONTINUE_WORDS) == 0) return;
        executeStatus = STATUS_CONTINUED;
        clearProcessFlag(true);
    } else if (milestonesPassed < MILESTONES.size()) {
        if (getWord(PROGRESS_WORD) < MILESTONES[milestonesPassed]) return;
        executeStatus = STATUS_FIRST_MILESTONE + milestonesPassed++;
    } else if (getWord(PROGRESS_WORD) == ROUND_START) {
        executeStatus = STATUS_ROUND_COMPLETE;
        milestonesPassed = 0;
        ++roundsCompleted;
    }
}

void titleDriver_brimlor::clearProcessFlag(bool keep) {
    gameOver = false;
    waitingForContinue = false;
    if (keep) return;
    milestonesPassed = 0;
    roundsCompleted = 0;
    clearSubProcessFlag();
}

// Stores the score twice as BCD, then as one long word per character, so cell 3 is written 12
// bytes behind the first.
void titleDriver_brimlor::setHighScore(uint32_t score) {
    const HighScore digits{score};
    setLongWord(HIGH_SCORE_BCD, digits.bcd);
    setLongWord(HIGH_SCORE_BCD + 4, digits.bcd);
    for (uint32_t cell = 0; cell < digits.characters.size(); ++cell) {
        setLongWord(HIGH_SCORE_CELLS + 4 * cell, HIGH_SCORE_ENTRY | digits.characters[cell]);
    }
}
