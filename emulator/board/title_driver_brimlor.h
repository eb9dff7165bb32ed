// The sibling title's board: a 68000 at 10 MHz, the same sound section, no signal processor, and four tile layers that
// the compositor draws by itself (gfxDrawScreen::drawSurface has their formats).
// Used only on the thread that runs the emulator.
#pragma once

#include <cstddef>
#include <cstdint>

#include "emulator/board/common_title_driver.h"

class titleDriver_brimlor : public CommonTitleDriver {
public:
    static constexpr int32_t STATE_IMAGE_SIZE = 91'734;
    static const BoardLayout LAYOUT;

    // The statuses of this title alone. It also reports EXEC_STATUS_GAME_OVER.
    static constexpr uint32_t STATUS_CONTINUED = 5;
    static constexpr uint32_t STATUS_ROUND_COMPLETE = 4097;
    static constexpr uint32_t STATUS_FIRST_MILESTONE = 4098;  // Three more follow.

    titleDriver_brimlor() : CommonTitleDriver(LAYOUT) {}

    // Also installs the hooks.
    bool setup(const uint8_t* const* images, const int32_t* sizes, int32_t count) override;
    int32_t exec(int32_t phase, float seconds, bool drawFrame) override;

    int32_t saveState(uint8_t* buffer, int32_t size, uint8_t** next) override;
    bool loadState(const uint8_t* buffer, int32_t size, const uint8_t** next) override;
    template <class Cursor>
    void fields(Cursor& at);

    // With `keep`, as after a continue, the progress made and the frame's flags stay.
    void clearProcessFlag(bool keep) override;
    void setHighScore(uint32_t score) override;

    uint8_t getByte(uint32_t address) override;
    uint16_t getWord(uint32_t address) override;
    uint32_t getLongWord(uint32_t address) override;
    void setByte(uint32_t address, uint8_t value) override { mainWindows.writeRam(address, value); }
    void setWord(uint32_t address, uint16_t value) override;
    void setLongWord(uint32_t address, uint32_t value) override;

    uint8_t z80in(uint16_t port) override;
    void z80out(uint16_t port, uint8_t value) override;

private:
    bool setupVideoDecodeModule() override;
    void noteHook(uint32_t address) override;
    void reportProgress();

    bool isFrameDone() const;
    uint16_t& scrollRegister(uint32_t address);
    // The byte of a sprite RAM that the sprite offset register selects.
    uint32_t spritePosition(std::span<const uint8_t> ram) const;
    void writeSpriteWord(std::span<uint8_t> ram, uint16_t value);

    bool gameOver = false;
    bool waitingForContinue = false;
    size_t milestonesPassed = 0;  // In this round.
    uint32_t roundsCompleted = 0;
};
