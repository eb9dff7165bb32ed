// The sibling title's memory map and ports. What is not listed for an access's size reads 0 and ignores writes.
#include "emulator/board/brimlor_map.h"
#include "emulator/board/title_driver_brimlor.h"
#include "emulator/cpu68000/emu68000.h"
#include "emulator/fmsound/ym3812b.h"

using namespace brimlor;

namespace {

// One upper bound covers everything from address 0 to the end of work RAM. What lies where inside
// that range is left to mainWindows.
constexpr bool isMemory(uint32_t address) { return address <= WORK_RAM.end; }

}  // namespace

// The 68000 keeps the high byte of a word at the even address, so the byte forms are cut from
// getWord. With a sprite offset of 0x1234, SPRITE_OFFSET reads 0x12 and SPRITE_OFFSET + 1 reads
// 0x34. FRAME_DONE has a case for its odd byte alone, because the flag is 0 or 1 and its high byte
// is 0 anyway.
uint8_t titleDriver_brimlor::getByte(uint32_t address) {
    if (isMemory(address)) return mainWindows.read<uint8_t>(address);
    if (SHARED_SOUND_RAM.contains(address)) return readSharedRamInStep(address - SHARED_SOUND_RAM.start);
    switch (address) {
        case SPRITE_OFFSET:
        case TILE_OFFSET: return getWord(address) >> 8;
        case FRAME_DONE + 1:
        case SPRITE_OFFSET + 1:
        case TILE_OFFSET + 1: return static_cast<uint8_t>(getWord(address - 1));
        default: return 0;
    }
}

uint16_t titleDriver_brimlor::getWord(uint32_t address) {
    if (isMemory(address)) return mainWindows.read<uint16_t>(address);
    if (SCROLL_REGISTERS.contains(address)) return scrollRegister(address);
    if (BACKGROUND_PALETTE.contains(address)) return readBgPaletteRam16(address - BACKGROUND_PALETTE.start);
    if (SPRITE_PALETTE.contains(address)) return readSpritePaletteRam16(address - SPRITE_PALETTE.start);
    if (SHARED_SOUND_RAM.contains(address)) return readSharedRamInStep(address - SHARED_SOUND_RAM.start);
    const VideoMemory& memory = video.memory;
    switch (address) {
        case FRAME_DONE: return isFrameDone();
        case SPRITE_OFFSET: return lowHalf(video.registers.spriteRamOffset);
        // A read leaves the offset where it is, whereas a write through the same port moves it on
        // in writeSpriteWord. A program that reads a run of words has to set the offset before
        // each one.
        case SPRITE_DATA: return readValue<uint16_t>(memory.spriteRam, spritePosition(memory.spriteRam));
        case SPRITE_SIZE_DATA: return readValue<uint16_t>(memory.spriteSizeRam, spritePosition(memory.spriteSizeRam));
        case TILE_OFFSET: return lowHalf(video.registers.tileRamOffset);
        case TILE_DATA: return readTileRam16();
        default: return 0;
    }
}

// The tile data port is the one special case. Any other address goes to mainWindows, so scroll
// registers and palettes are not put together from two word reads here.
uint32_t titleDriver_brimlor::getLongWord(uint32_t address) {
    return address == TILE_DATA ? readTileRam32() : mainWindows.read<uint32_t>(address);
}

void titleDriver_brimlor::setWord(uint32_t address, uint16_t value) {
    if (isMemory(address)) return mainWindows.writeRam(address, value);
    if (BACKGROUND_PALETTE.contains(address)) return writeBgPaletteRam16(address - BACKGROUND_PALETTE.start, value);
    if (SPRITE_PALETTE.contains(address)) return writeSpritePaletteRam16(address - SPRITE_PALETTE.start, value);
    if (SHARED_SOUND_RAM.contains(address)) return writeSharedRamInStep(address - SHARED_SOUND_RAM.start, value);
    switch (address) {
        case SPRITE_OFFSET: video.registers.spriteRamOffset = value; break;
        case SPRITE_DATA: writeSpriteWord(video.memory.spriteRam, value); break;
        case SPRITE_SIZE_DATA: writeSpriteWord(video.memory.spriteSizeRam, value); break;
        case BCU_FLIP: writeBcuFlipFlag(value); break;
        case TILE_OFFSET: video.registers.tileRamOffset = value; break;
        case TILE_DATA: writeTileRam16(value); break;
        // Both word addresses set the same flag, so the later write of the two decides.
        case INTERRUPT_ENABLE:
        case INTERRUPT_ENABLE + 2: setIntEnableFlag(value); break;
        case FCU_FLIP: writeFcuFlipFlag(value); break;
        case SOUND_RESET: resetSoundDevice16(); break;
        default:
            if (SCROLL_REGISTERS.contains(address)) scrollRegister(address) = value;
    }
}

void titleDriver_brimlor::setLongWord(uint32_t address, uint32_t value) {
    if (isMemory(address)) return mainWindows.writeRam(address, value);
    if (BACKGROUND_PALETTE.contains(address)) return writeBgPaletteRam32(address - BACKGROUND_PALETTE.start, value);
    if (SPRITE_PALETTE.contains(address)) return writeSpritePaletteRam32(address - SPRITE_PALETTE.start, value);
    if (SHARED_SOUND_RAM.contains(address)) return writeSharedRamInStep(address - SHARED_SOUND_RAM.start, value);
    if (address == TILE_DATA) return writeTileRam32(value);
    if (address == TILE_ORIGIN) return writeTileOffset32(value);
    // A long word covers X and Y of one layer, with X in the high half: 0x00100020 sets X to
    // 0x0010 and Y to 0x0020. The alignment test keeps out a write that would start at a Y
    // register and run into the next layer's X.
    if (SCROLL_REGISTERS.contains(address) && address % 4 == 0) {
        scrollRegister(address) = highHalf(value);
        scrollRegister(address + 2) = lowHalf(value);
    }
}

// The flag is up for a moment at the start of each frame.
bool titleDriver_brimlor::isFrameDone() const {
    // The limit is 1/32 of the cycles in a sixtieth of a second, about 0.52 ms of processor time.
    return mainCpu->getExecCycles() < mainCpu->calcExecClock(1.0f / 60) / 32;
}

// Bit 1 of the address chooses the axis, and each four bytes from the start belong to one layer.
// The index is not checked, so callers test SCROLL_REGISTERS.contains first. The result is a
// reference because getWord reads through it and both setters write through it.
uint16_t& titleDriver_brimlor::scrollRegister(uint32_t address) {
    auto& axis = address & 2 ? video.registers.scrollY : video.registers.scrollX;
    return axis[(address - SCROLL_REGISTERS.start) / 4];
}

// The register counts words, hence the doubling. The mask wraps the position inside the given RAM
// and works only if its size is a power of two: with 0x800 bytes, offset 0x401 becomes 0x802 and
// then 2.
uint32_t titleDriver_brimlor::spritePosition(std::span<const uint8_t> ram) const {
    return video.registers.spriteRamOffset * 2 & (ram.size() - 1);
}

// Sprite RAM and sprite size RAM share one offset, so a write to either moves the position for
// both. The step comes after the write, and lowHalf takes 0xFFFF back to 0.
void titleDriver_brimlor::writeSpriteWord(std::span<uint8_t> ram, uint16_t value) {
    writeValue(ram, spritePosition(ram), value);
    video.registers.spriteRamOffset = lowHalf(video.registers.spriteRamOffset + 1);
}

uint8_t titleDriver_brimlor::z80in(uint16_t port) {
    switch (port) {
        case PLAYER_PORT: return playerPort();
        case SYSTEM_PORT: return systemPort();
        case OTHER_DIP_PORT:
        case DIFFICULTY_DIP_PORT: return getZ80PortData(port);
        // The FM chip's status is read at its address port. A read of the data port gives 0.
        case FM_ADDRESS_PORT: return fmChip->readStatus();
        default: return 0;
    }
}

// A register of the FM chip is written in two steps: its number goes to the address port, then its
// value to the data port. The order matters, since the value goes to the register chosen last.
void titleDriver_brimlor::z80out(uint16_t port, uint8_t value) {
    if (port == FM_ADDRESS_PORT) fmChip->setRegAddress(value);
    if (port == FM_DATA_PORT) writeFmRegister(value);
}
