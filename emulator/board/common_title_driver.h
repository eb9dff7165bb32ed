// What the titles' drivers have in common: they are built, reset, hooked and saved alike, from a BoardLayout, and share
// one sound section. Used only on the thread that runs the emulator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "emulator/board/board_layout.h"
#include "emulator/board/state_cursor.h"
#include "emulator/board/title_driver_base.h"

class CommonTitleDriver : public titleDriverBase {
public:
    bool setup(const uint8_t* const* images, const int32_t* sizes, int32_t count) override;
    void reset() override { resetSystem(); }
    // Restarts the processors. Memories, video and the FM chip stay as they are.
    void resetSystem() override;
    bool setupExCode() override;
    int exec68kExCode(uint32_t address, uint16_t code) override;
    // Forgets the flags that hooks have raised.
    void clearSubProcessFlag() override { executeFlags = 0; }
    void setDifficulty(int32_t difficulty) override;
    bool z80interrupt() override;

protected:
    using RomImages = std::array<std::span<const uint8_t>, MAX_ROM_IMAGES>;

    explicit CommonTitleDriver(const BoardLayout& boardLayout) : layout(boardLayout) {}

    virtual bool mountRomImage(const RomImages& images);
    virtual bool setupVideoDecodeModule() = 0;
    // The program has reached a hook; the instruction under it runs afterwards.
    virtual void noteHook(uint32_t address) = 0;

    void runSlice(float seconds);
    void raiseVerticalBlankInterrupt();
    void finishFrame();

    uint8_t playerPort() const { return host.keys & 0x7F; }
    uint8_t systemPort() const { return host.keys >> 13 & 0x68; }

    // Ends the main processor's run, so that the others catch up before it goes on.
    void requestSync();
    // The sound program polls this RAM, so each access asks for a sync.
    uint8_t readSharedRamInStep(uint32_t offset);
    void writeSharedRamInStep(uint32_t offset, uint16_t value);
    void writeSharedRamInStep(uint32_t offset, uint32_t value);

    // A state image is the header, the title's `record` (see state_cursor.h), then the chips and their RAMs.
    template <class Record>
    int32_t saveImage(Record& record, uint8_t* buffer, int32_t size, uint8_t** next);
    template <class Record>
    bool loadImage(Record& record, const uint8_t* buffer, int32_t size, const uint8_t** next);

private:
    bool allocMemories();
    bool mount(const RomMount& place, std::span<const uint8_t> image);
    bool createChips();

    // Where the chips' part of an image starts; 0 when the board is not ready or the buffer cannot hold a whole image.
    template <class Record>
    size_t chipsOffset(Record& record, const uint8_t* buffer, int32_t size) const;
    size_t chipsSize() const;
    uint8_t* saveChips(uint8_t* at);
    // Null, with nothing changed, when the records are not the chips'.
    const uint8_t* loadChips(const uint8_t* records);

    const BoardLayout& layout;
};

template <class Record>
size_t CommonTitleDriver::chipsOffset(Record& record, const uint8_t* buffer, int32_t size) const {
    if (!ready || !buffer || size < 0) return 0;
    StateSizer sizer;
    sizer(StateHeader{}, record);
    return sizer.size + chipsSize() <= static_cast<size_t>(size) ? sizer.size : 0;
}

template <class Record>
int32_t CommonTitleDriver::saveImage(Record& record, uint8_t* buffer, int32_t size, uint8_t** next) {
    const size_t chips = chipsOffset(record, buffer, size);
    if (chips == 0) return 0;
    StateWriter{buffer}(StateHeader{layout.stateHeader}, record);
    uint8_t* const end = saveChips(buffer + chips);
    if (next) *next = end;
    return static_cast<int32_t>(end - buffer);
}

template <class Record>
bool CommonTitleDriver::loadImage(Record& record, const uint8_t* buffer, int32_t size, const uint8_t** next) {
    const size_t chips = chipsOffset(record, buffer, size);
    if (chips == 0) return false;
    StateReader reader{buffer};
    StateHeader header;
    reader(header);
    if (header != layout.stateHeader) return false;
    // The chips go first because they may still refuse, which the title's record cannot.
    const uint8_t* const end = loadChips(buffer + chips);
    if (!end) return false;
    reader(record);
    video.bgPalette.decodeAll();
    video.spritePalette.decodeAll();
    if (next) *next = end;
    return true;
}
