// An arcade board: it owns the chips and memories, serves every memory access, port access and interrupt line of the
// processors, keeps them in step through a frame, and hands picture, sound and events to the host. A subclass for each
// title supplies the memory map and the order of a frame.
//
// The operations are defined by subject in title_driver_base*.cpp. Used only on the thread that runs the emulator.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "emulator/board/emu_mem.h"
#include "emulator/board/frame_state.h"
#include "emulator/board/kelemu_types.h"
#include "emulator/board/main_windows.h"
#include "emulator/video/gfx_draw_screen.h"
#include "emulator/video/video_hardware.h"

class emu68000;
class m68kExCodeClass;
namespace EMUTMS32010 {
class emuTMS32010;
}
namespace FMSOUND {
class ym3812b;
}

class titleDriverBase {
public:
    titleDriverBase();
    titleDriverBase(const titleDriverBase&) = delete;
    titleDriverBase& operator=(const titleDriverBase&) = delete;
    virtual ~titleDriverBase();

    // Builds the board from ROM images, indexed by archive entry. Until it has succeeded a title's board has parts
    // missing, and the call interface leaves it alone.
    virtual bool setup(const uint8_t* const* /*images*/, const int32_t* /*sizes*/, int32_t /*count*/) { return false; }
    bool isReady() const { return ready; }
    virtual bool allocVideoRamMemory();
    virtual void initializeHardware();
    virtual void reset() {}
    virtual void resetSystem() {}
    void release();

    // One frame. The titles use neither the phase nor the seconds.
    virtual int32_t exec(int32_t phase, float seconds, bool drawFrame);
    virtual bool draw(void* pixels, int32_t width, int32_t height);
    virtual void drawDebugString() {}

    // A refusal writes and changes nothing. `next`, if given, receives the position behind the image.
    virtual int32_t saveState(uint8_t* /*buffer*/, int32_t /*size*/, uint8_t** /*next*/) { return 0; }
    virtual bool loadState(const uint8_t* /*buffer*/, int32_t /*size*/, const uint8_t** /*next*/) { return false; }

    // The host's side.
    void setKeyInputData(uint32_t keys);
    void setDrawBuffer(void* pixels, int32_t width, int32_t height);
    void setSoundBuffer(void* buffer, int32_t sizeInBytes);
    void setZ80PortData(uint16_t port, uint8_t value) { portData[port & 0xFF] = value; }
    uint8_t getZ80PortData(uint16_t port) const { return portData[port & 0xFF]; }
    virtual void setDifficulty(int32_t /*difficulty*/) {}
    virtual void setHighScore(uint32_t /*score*/) {}
    virtual uint32_t getExecuteStatus() { return executeStatus; }
    virtual uint32_t getExecuteStatusFlag() { return executeFlags; }
    uint32_t mainProgramCounter() const;
    FrameCounters frameCounters() const { return frame; }
    const VideoHardware& videoHardware() const { return video; }

    // Patches and hooks. These writes reach ROM and RAM, and no device.
    void setWordDev(uint32_t address, uint16_t value) { mainWindows.writeAnywhere(address, value); }
    uint8_t getByteDev(uint32_t address) { return getByte(address); }
    void setRomPatchData(const ROMPATCHDATA* patch);
    void setRomPatchList(const ROMPATCHDATA* list);
    void setDirectRomPatch(const uint16_t* block);
    virtual bool setupExCode() { return false; }
    virtual int exec68kExCode(uint32_t /*address*/, uint16_t /*code*/) { return 0; }
    virtual void clearProcessFlag(bool /*keep*/) {}
    virtual void clearSubProcessFlag() {}

    // The main processor's bus, big-endian.
    virtual uint8_t getByte(uint32_t address);
    virtual uint16_t getWord(uint32_t address);
    virtual uint32_t getLongWord(uint32_t address);
    virtual void setByte(uint32_t address, uint8_t value);
    virtual void setWord(uint32_t address, uint16_t value);
    virtual void setLongWord(uint32_t address, uint32_t value);
    void setIntEnableFlag(uint16_t value) { interruptEnable = value; }
    uint16_t getIntEnableFlag() const { return interruptEnable; }

    // The sound processor's bus, little-endian, and its ports and interrupt lines.
    virtual inline uint8_t getByteZ80(uint32_t address);
    virtual inline uint16_t getWordZ80(uint32_t address);
    virtual inline void setByteZ80(uint32_t address, uint8_t value);
    virtual inline void setWordZ80(uint32_t address, uint16_t value);
    virtual uint8_t z80in(uint16_t /*port*/) { return 0; }
    virtual void z80out(uint16_t /*port*/, uint8_t /*value*/) {}
    virtual void z80nmi();
    // The FM chip's timer 1 has overflowed. False when the sound processor refuses the request.
    virtual bool z80interrupt() { return true; }

    // The signal processor's program and data, big-endian and by byte offset, and its ports.
    virtual inline uint8_t getByte32010(uint32_t offset);
    virtual inline uint16_t getWord32010(uint32_t offset);
    virtual inline uint8_t getByteRam32010(uint32_t offset);
    virtual inline uint16_t getWordRam32010(uint32_t offset);
    virtual inline void setWord32010(uint32_t offset, uint16_t value);
    virtual inline void setByteRam32010(uint32_t offset, uint8_t value);
    virtual inline void setWordRam32010(uint32_t offset, uint16_t value);
    virtual uint16_t tms32010in(uint16_t /*port*/) { return 0; }
    virtual void tms32010out(uint16_t /*port*/, uint16_t /*value*/) {}
    virtual uint16_t tms32010bioIn() { return 0; }

    // Building blocks of a title's set-up.
    bool allocMainMemory(int32_t romSize, int32_t ramSize);
    bool allocZ80Memory(int32_t romSize, int32_t ramSize);
    bool alloc32010Memory(int32_t romSize, int32_t ramSize);
    bool allocVideoRomMemory(int32_t size);
    bool allocSoundBuffer(int32_t sizeInBytes);
    // Byte i goes to destination + i x step. The main processor's import drops what misses its windows; the others
    // fail at the end of their ROM.
    bool importRomData(uint32_t destination, const uint8_t* image, int32_t length, int32_t step);
    bool importZ80Data(uint32_t destination, const uint8_t* image, int32_t length, int32_t step);
    bool import32010Data(uint32_t destination, const uint8_t* image, int32_t length, int32_t step);
    bool importVideoRomData(uint32_t destination, const uint8_t* image, int32_t length, int32_t step);

    // Building blocks of a title's memory map. Offsets are in bytes.
    uint16_t readBgPaletteRam16(uint32_t offset) const;
    void writeBgPaletteRam16(uint32_t offset, uint16_t value);
    void writeBgPaletteRam32(uint32_t offset, uint32_t value);
    uint8_t readSpritePaletteRam8(uint32_t offset) const;
    uint16_t readSpritePaletteRam16(uint32_t offset) const;
    void writeSpritePaletteRam8(uint32_t offset, uint8_t value);
    void writeSpritePaletteRam16(uint32_t offset, uint16_t value);
    void writeSpritePaletteRam32(uint32_t offset, uint32_t value);
    // The main processor sees the sound processor's RAM on the low bytes of consecutive words.
    uint16_t readSharedRam16(uint32_t offset) const;
    void writeSharedRam16(uint32_t offset, uint16_t value);
    void writeSharedRam32(uint32_t offset, uint32_t value);
    // These act on the entry that the tile RAM offset register selects.
    uint16_t readTileRam16() const;
    uint32_t readTileRam32() const;
    void writeTileRam16(uint16_t value);
    void writeTileRam32(uint32_t value);
    void writeTileOffset32(uint32_t value);
    void writeBcuFlipFlag(uint16_t value) { video.registers.bcuFlip = value; }
    void writeFcuFlipFlag(uint16_t value) { video.registers.fcuFlip = value; }
    void resetSoundDevice16();

    // Building blocks of a title's frame, which starts, sets up and runs each slice, and ends with the sound.
    void clearExecuteStatus();
    void clearSyncExecMultiCpu();
    void setupSyncExecMultiCpu(float seconds);
    bool _syncExecMultiCpu(bool /*unused*/);
    void copyToDispSpriteRam();
    bool copySoundData(int32_t outputRate);

protected:
    // The titles' ports must write through this, since samples are rendered only when they are needed.
    void writeFmRegister(uint8_t value);
    // Renders what the frame's FM samples fall short of the last slice's top-up target.
    void topUpFmSamples();

    emuMem mainMemory, soundMemory, signalMemory;
    MainWindows mainWindows;
    MemoryWindow soundRamWindow;

    // The sound processor is not here: there is one to a process.
    std::unique_ptr<emu68000> mainCpu;
    std::unique_ptr<EMUTMS32010::emuTMS32010> signalCpu;  // Null on a board without one.
    std::unique_ptr<FMSOUND::ym3812b> fmChip;
    std::unique_ptr<m68kExCodeClass> hookStore;
    VideoHardware video;
    gfxDrawScreen compositor;

    HostLink host;
    FrameTiming timing;
    FrameCounters frame;
    uint32_t framesRun = 0;
    uint16_t interruptEnable = 0;  // Gates the vertical-blank interrupt.
    uint32_t executeStatus = EXEC_STATUS_NONE;
    uint32_t executeFlags = 0;
    bool ready = false;

private:
    void passIdleSteps();
    void countMainSteps(int32_t cycles, int32_t steps);
    // To the same fraction of the slice as the main processor's position in it.
    void catchUpSoundCpu(int32_t mainPosition);
    void catchUpSignalCpu(int32_t mainPosition);
    void renderDueFmSamples();
    void renderFmSamples(int32_t count);

    Slice slice;
    std::vector<float> fmSamples;
    std::array<uint8_t, 256> portData{};  // The DIP switches, by the low byte of a sound-processor port.
};

// No title overrides these. Seeing them here lets the compiler guess as much, and put them straight into the
// processors.

inline uint8_t titleDriverBase::getByteZ80(uint32_t address) {
    return readValue<uint8_t>(soundMemory.blockBytes(), address);
}

inline uint16_t titleDriverBase::getWordZ80(uint32_t address) {
    return readValue<uint16_t, std::endian::little>(soundMemory.blockBytes(), address);
}

inline void titleDriverBase::setByteZ80(uint32_t address, uint8_t value) {
    writeValue(soundRamWindow.bytes, address - soundRamWindow.start, value);
}

inline void titleDriverBase::setWordZ80(uint32_t address, uint16_t value) {
    writeValue<uint16_t, std::endian::little>(soundRamWindow.bytes, address - soundRamWindow.start, value);
}

inline uint8_t titleDriverBase::getByte32010(uint32_t offset) {
    return readValue<uint8_t>(signalMemory.blockBytes(), offset);
}

inline uint16_t titleDriverBase::getWord32010(uint32_t offset) {
    return readValue<uint16_t>(signalMemory.blockBytes(), offset);
}

inline uint8_t titleDriverBase::getByteRam32010(uint32_t offset) {
    return readValue<uint8_t>(signalMemory.ramAndScratchBytes(), offset);
}

inline uint16_t titleDriverBase::getWordRam32010(uint32_t offset) {
    return readValue<uint16_t>(signalMemory.ramAndScratchBytes(), offset);
}

inline void titleDriverBase::setWord32010(uint32_t offset, uint16_t value) {
    writeValue(signalMemory.romBytes(), offset, value);
}

inline void titleDriverBase::setByteRam32010(uint32_t offset, uint8_t value) {
    writeValue(signalMemory.ramAndScratchBytes(), offset, value);
}

inline void titleDriverBase::setWordRam32010(uint32_t offset, uint16_t value) {
    writeValue(signalMemory.ramAndScratchBytes(), offset, value);
}
