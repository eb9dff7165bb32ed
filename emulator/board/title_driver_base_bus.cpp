// The main processor's plain bus, and the devices that the titles map onto it.
#include "emulator/board/title_driver_base.h"
#include "emulator/z80/z80.h"

namespace {

// The sizes of the video RAMs that are addressed this way are powers of two.
uint32_t wrapped(uint32_t offset, std::span<const uint8_t> ram) { return offset & (ram.size() - 1); }

// Keeps the decoded colours in step with the raw RAM by decoding just what was written. A colour
// takes two bytes, so a 32-bit write at offset 6 decodes entries 3 and 4, and a byte write decodes
// the one entry it falls in.
template <class Value>
void writePalette(std::span<uint8_t> ram, gfxPaletteClass& cache, uint32_t offset, Value value) {
    // Leaves before the decode too, which would otherwise be asked for an entry behind the RAM. An
    // empty RAM ends here as well.
    if (offset >= ram.size()) return;
    writeValue(ram, offset, value);
    cache.decode(offset / 2, sizeof value == 4 ? 2 : 1);
}

// Sprite palette offsets wrap round: in a RAM of 0x1000 bytes, offset 0x1002 lands on 2. The
// background palette is written without wrapping, so there writePalette drops an offset past the
// end.
template <class Value>
void writeSpritePalette(VideoHardware& video, uint32_t offset, Value value) {
    auto& ram = video.memory.spritePaletteRam;
    writePalette(ram, video.spritePalette, wrapped(offset, ram), value);
}

// The rest of the tile RAM from the selected entry on; empty when the register names a RAM that does not exist.
template <class Video>
auto selectedTileEntry(Video& video) {
    // Bits 12 to 15 pick the RAM, and an entry is four bytes long. With RAMs of 0x4000 bytes,
    // 0x2010 selects RAM 2 and byte 0x8040, which wraps to 0x40.
    const uint32_t select = video.registers.tileRamOffset, index = select >> 12 & 0xF;
    auto& rams = video.memory.tileRam;
    using Bytes = decltype(std::span{rams[0]});
    // The test for an empty RAM must come before the wrap, whose mask of size - 1 would let the
    // whole offset through.
    if (index >= rams.size() || rams[index].empty()) return Bytes{};
    return Bytes{rams[index]}.subspan(wrapped(select * 4, rams[index]));
}

}  // namespace

uint8_t titleDriverBase::getByte(uint32_t address) { return mainWindows.read<uint8_t>(address); }
uint16_t titleDriverBase::getWord(uint32_t address) { return mainWindows.read<uint16_t>(address); }
uint32_t titleDriverBase::getLongWord(uint32_t address) { return mainWindows.read<uint32_t>(address); }
// The processor's writes use writeRam, while setWordDev uses writeAnywhere to reach ROM as well.
void titleDriverBase::setByte(uint32_t address, uint8_t value) { mainWindows.writeRam(address, value); }
void titleDriverBase::setWord(uint32_t address, uint16_t value) { mainWindows.writeRam(address, value); }
void titleDriverBase::setLongWord(uint32_t address, uint32_t value) { mainWindows.writeRam(address, value); }

void titleDriverBase::z80nmi() { Z80_NMI(); }

void titleDriverBase::resetSoundDevice16() { Z80_Reset(); }

uint16_t titleDriverBase::readBgPaletteRam16(uint32_t offset) const {
    return readValue<uint16_t>(video.memory.bgPaletteRam, offset);
}

void titleDriverBase::writeBgPaletteRam16(uint32_t offset, uint16_t value) {
    writePalette(video.memory.bgPaletteRam, video.bgPalette, offset, value);
}

void titleDriverBase::writeBgPaletteRam32(uint32_t offset, uint32_t value) {
    writePalette(video.memory.bgPaletteRam, video.bgPalette, offset, value);
}

uint8_t titleDriverBase::readSpritePaletteRam8(uint32_t offset) const {
    return readValue<uint8_t>(video.memory.spritePaletteRam, wrapped(offset, video.memory.spritePaletteRam));
}

uint16_t titleDriverBase::readSpritePaletteRam16(uint32_t offset) const {
    return readValue<uint16_t>(video.memory.spritePaletteRam, wrapped(offset, video.memory.spritePaletteRam));
}

void titleDriverBase::writeSpritePaletteRam8(uint32_t offset, uint8_t value) {
    writeSpritePalette(video, offset, value);
}
void titleDriverBase::writeSpritePaletteRam16(uint32_t offset, uint16_t value) {
    writeSpritePalette(video, offset, value);
}
void titleDriverBase::writeSpritePaletteRam32(uint32_t offset, uint32_t value) {
    writeSpritePalette(video, offset, value);
}

// Two bytes of offset here are one byte of sound RAM, so offset 6 reads byte 3. The upper half of
// the result is zero.
uint16_t titleDriverBase::readSharedRam16(uint32_t offset) const {
    return readValue<uint8_t>(soundMemory.ramBytes(), offset / 2);
}

// The high byte is dropped: 0x1234 at offset 6 stores 0x34 in byte 3.
void titleDriverBase::writeSharedRam16(uint32_t offset, uint16_t value) {
    writeValue(soundMemory.ramBytes(), offset / 2, static_cast<uint8_t>(value));
}

// Big-endian, so the high half goes to the lower address: 0x00120034 at offset 4 puts 0x12 in byte
// 2 and 0x34 in byte 3.
void titleDriverBase::writeSharedRam32(uint32_t offset, uint32_t value) {
    writeSharedRam16(offset, highHalf(value));
    writeSharedRam16(offset + 2, lowHalf(value));
}

// The entry is looked up afresh on each access, and the register does not advance by itself.
uint16_t titleDriverBase::readTileRam16() const { return readValue<uint16_t>(selectedTileEntry(video), 0); }
uint32_t titleDriverBase::readTileRam32() const { return readValue<uint32_t>(selectedTileEntry(video), 0); }
void titleDriverBase::writeTileRam16(uint16_t value) { writeValue(selectedTileEntry(video), 0, value); }
void titleDriverBase::writeTileRam32(uint32_t value) { writeValue(selectedTileEntry(video), 0, value); }

void titleDriverBase::writeTileOffset32(uint32_t value) {
    video.registers.tileOffsetX = highHalf(value);
    video.registers.tileOffsetY = lowHalf(value);
}
