// The game's own board: a 68000 at 7 MHz, a Z80 with a YM3812, a TMS32010 that works for the 68000, three tile layers
// and 512 sprites. halvex_map.h has its addresses; the bus and the renderer have source files of their own.
// Used only on the thread that runs the emulator.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "emulator/board/common_title_driver.h"
#include "emulator/board/halvex_map.h"
#include "emulator/board/signal_link.h"

class titleDriver_halvex : public CommonTitleDriver {
public:
    static constexpr int32_t STATE_IMAGE_SIZE = 56'572;
    static const BoardLayout LAYOUT;

    titleDriver_halvex() : CommonTitleDriver(LAYOUT) {}

    bool allocVideoRamMemory() override;
    void initializeHardware() override;

    int32_t exec(int32_t phase, float seconds, bool drawFrame) override;
    bool draw(void* pixels, int32_t width, int32_t height) override;

    int32_t saveState(uint8_t* buffer, int32_t size, uint8_t** next) override;
    bool loadState(const uint8_t* buffer, int32_t size, const uint8_t** next) override;
    template <class Cursor>
    void fields(Cursor& at);

    void clearProcessFlag(bool keep) override;
    void setHighScore(uint32_t score) override;

    uint8_t getByte(uint32_t address) override;
    uint16_t getWord(uint32_t address) override;
    uint32_t getLongWord(uint32_t address) override;
    void setByte(uint32_t address, uint8_t value) override;
    void setWord(uint32_t address, uint16_t value) override;
    void setLongWord(uint32_t address, uint32_t value) override;

    uint8_t z80in(uint16_t port) override;
    void z80out(uint16_t port, uint8_t value) override;
    uint16_t tms32010in(uint16_t port) override;
    void tms32010out(uint16_t port, uint16_t value) override;
    uint16_t tms32010bioIn() override { return link.bioFlag(); }

private:
    struct TileLayer {
        // Keeps an offset even and inside one bank.
        void selectWord(uint32_t byteOffset) { offset = byteOffset & (bankSize - 2); }
        uint32_t selected() const { return ramBank * bankSize + offset; }

        std::vector<uint8_t> ram;
        uint32_t bankSize = 0;
        uint32_t offset = 0;
        uint32_t ramBank = 0;   // Only the background has two, and only its data port heeds the choice.
        uint32_t tileBank = 0;  // Only the foreground has two.
        uint16_t scrollX = 0;
        uint16_t scrollY = 0;
    };

    bool mountRomImage(const RomImages& images) override;
    bool setupVideoDecodeModule() override;
    void noteHook(uint32_t address) override;

    // Every access but a whole one inside ROM or work RAM. They are kept out of line so that those stay short.
    template <class Value>
    Value readMemory(uint32_t address) const;
    uint8_t readRareByte(uint32_t address);
    uint16_t readRareWord(uint32_t address);
    uint32_t readRareLongWord(uint32_t address);
    void writeRareWord(uint32_t address, uint16_t value);
    void writeRareLongWord(uint32_t address, uint32_t value);
    void writeControl(uint8_t value);
    TileLayer& layerOfRegister(uint32_t address);
    TileLayer& layerOfDataPort(uint32_t address);

    void drawBg(halvex::Layer layer, bool transparent);
    void drawBgChr(const gfxChrClass& set, uint32_t character, Position position, uint16_t colour, uint8_t priority,
                   bool transparent);
    void drawSprite();
    void drawSpriteOne(uint32_t character, Position position, uint16_t colourGroup, uint8_t priority, Flip flip);

    std::array<TileLayer, halvex::LAYER_COUNT> layers;
    SignalLink link;
    bool inVerticalBlank = false;
    // The program passes the game-over hook twice for each game over.
    bool gameOverHalfPassed = false;
};
