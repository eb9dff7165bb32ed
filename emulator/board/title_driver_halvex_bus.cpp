// The main title's memory map and ports. What is not listed for an access's size reads 0 and ignores writes.
#include "emulator/board/title_driver_halvex.h"
#include "emulator/cpu68000/emu68000.h"
#include "emulator/fmsound/ym3812b.h"
#include "emulator/tms32010/emu_tms32010.h"

using namespace halvex;

namespace {

// The bit is in the low byte of the word, so a byte read sees it at the odd address,
// VERTICAL_BLANK_PORT + 1.
constexpr uint8_t IN_VERTICAL_BLANK = 0x80;

// Work RAM follows the ROM both in the map and in the memory block, so an address in either is an offset in the block.
static_assert(PROGRAM_ROM.start == 0 && WORK_RAM.start == PROGRAM_ROM.end + 1);

// The size is part of the test so that an access running over the end of a region is not plain. A
// long word that begins in the last two bytes of ROM goes to readRareLongWord instead.
template <class Value>
constexpr bool isPlainRead(uint32_t address) {
    return PROGRAM_ROM.contains(address, sizeof(Value)) || WORK_RAM.contains(address, sizeof(Value));
}

// The remainder is the register's place within its layer's group only if LAYER_REGISTERS starts at
// a multiple of the stride. layerOfRegister subtracts the start and does not depend on that.
constexpr uint32_t layerRegister(uint32_t address) { return address % LAYER_REGISTER_STRIDE; }

}  // namespace

uint8_t titleDriver_halvex::getByte(uint32_t address) {
    return isPlainRead<uint8_t>(address) ? mainMemory.getByteRom(address) : readRareByte(address);
}

uint16_t titleDriver_halvex::getWord(uint32_t address) {
    return isPlainRead<uint16_t>(address) ? mainMemory.getWordRomBE(address) : readRareWord(address);
}

uint32_t titleDriver_halvex::getLongWord(uint32_t address) {
    return isPlainRead<uint32_t>(address) ? mainMemory.getLongWordRomBE(address) : readRareLongWord(address);
}

void titleDriver_halvex::setByte(uint32_t address, uint8_t value) {
    // Reads use the address as an offset in the whole block, but the RAM setters count from the
    // start of work RAM, hence the subtraction.
    if (WORK_RAM.contains(address)) return mainMemory.setByteRam(address - WORK_RAM.start, value);
    // The odd address is the low byte of the control word. writeRareWord passes on that same byte,
    // so a command works alike in both sizes.
    if (address == CONTROL_PORT + 1) writeControl(value);
}

void titleDriver_halvex::setWord(uint32_t address, uint16_t value) {
    if (WORK_RAM.contains(address, sizeof value)) return mainMemory.setWordRamBE(address - WORK_RAM.start, value);
    writeRareWord(address, value);
}

void titleDriver_halvex::setLongWord(uint32_t address, uint32_t value) {
    if (WORK_RAM.contains(address, sizeof value)) return mainMemory.setLongWordRamBE(address - WORK_RAM.start, value);
    writeRareLongWord(address, value);
}

// Handles the memories that need no more than a lookup, for all three sizes. The callers must pick
// out ports and shared sound RAM first, as an address that fits neither video memory goes on to
// mainWindows.
template <class Value>
Value titleDriver_halvex::readMemory(uint32_t address) const {
    if (SPRITE_RAM.contains(address)) return readValue<Value>(video.memory.spriteRam, address - SPRITE_RAM.start);
    if (PALETTE_RAM.contains(address)) return readValue<Value>(video.memory.bgPaletteRam, address - PALETTE_RAM.start);
    return mainWindows.read<Value>(address);
}

[[gnu::noinline]] uint8_t titleDriver_halvex::readRareByte(uint32_t address) {
    if (SHARED_SOUND_RAM.contains(address)) return readSharedRamInStep(address - SHARED_SOUND_RAM.start);
    // Each odd byte is the low half of its port's word. Going through readRareWord also keeps the
    // sync request that a read of the control port makes.
    if (address == VERTICAL_BLANK_PORT + 1 || address == CONTROL_PORT + 1) {
        return static_cast<uint8_t>(readRareWord(address - 1));
    }
    return readMemory<uint8_t>(address);
}

[[gnu::noinline]] uint16_t titleDriver_halvex::readRareWord(uint32_t address) {
    if (SHARED_SOUND_RAM.contains(address)) return readSharedRamInStep(address - SHARED_SOUND_RAM.start);
    if (LAYER_REGISTERS.contains(address)) {
        const TileLayer& layer = layerOfRegister(address);
        if (layerRegister(address) == SCROLL_X) return layer.scrollX;
        // Below RAM_OFFSET, what is not X counts as Y. The RAM offset and anything after it in the
        // group read 0, so a program cannot read back the offset it set.
        return layerRegister(address) < RAM_OFFSET ? layer.scrollY : 0;
    }
    switch (address) {
        case PLAYER_PORT: return playerPort();
        case VERTICAL_BLANK_PORT: return inVerticalBlank ? IN_VERTICAL_BLANK : 0;
        // The value is 0, but the read still asks for a sync, just as writeControl does.
        case CONTROL_PORT: requestSync(); return 0;
        case TEXT_DATA:
        case BACKGROUND_DATA:
        case FOREGROUND_DATA: {
            // The offset does not move on after an access, in either direction. The program sets
            // it anew for each cell.
            const TileLayer& layer = layerOfDataPort(address);
            return readValue<uint16_t>(layer.ram, layer.selected());
        }
        default: return readMemory<uint16_t>(address);
    }
}

[[gnu::noinline]] uint32_t titleDriver_halvex::readRareLongWord(uint32_t address) {
    if (LAYER_REGISTERS.contains(address) && layerRegister(address) == SCROLL_X) {
        const TileLayer& layer = layerOfRegister(address);
        // The register at the lower address goes into the high half, so X is above Y.
        // writeRareLongWord splits a value the same way.
        return joinHalves(layer.scrollX, layer.scrollY);
    }
    if (address == PLAYER_PORT) return joinHalves(playerPort(), 0);
    return readMemory<uint32_t>(address);
}

[[gnu::noinline]] void titleDriver_halvex::writeRareWord(uint32_t address, uint16_t value) {
    if (SPRITE_RAM.contains(address)) return writeValue(video.memory.spriteRam, address - SPRITE_RAM.start, value);
    if (PALETTE_RAM.contains(address)) return writeBgPaletteRam16(address - PALETTE_RAM.start, value);
    if (SHARED_SOUND_RAM.contains(address)) return writeSharedRamInStep(address - SHARED_SOUND_RAM.start, value);
    if (LAYER_REGISTERS.contains(address)) {
        TileLayer& layer = layerOfRegister(address);
        const uint32_t which = layerRegister(address);
        if (which < RAM_OFFSET) (which == SCROLL_X ? layer.scrollX : layer.scrollY) = value;
        // The program counts words and the layer counts bytes. selectWord then wraps the result
        // inside the bank: 0x0801 for the text layer becomes 0x1002 and, in its 0x1000 bytes,
        // 0x0002.
        if (which == RAM_OFFSET) layer.selectWord(value * 2);
        // Leaving here keeps writes to the group's other addresses from going on to mainWindows.
        return;
    }
    switch (address) {
        case CONTROL_PORT: return writeControl(static_cast<uint8_t>(value));
        case TEXT_DATA:
        case BACKGROUND_DATA:
        case FOREGROUND_DATA: {
            TileLayer& layer = layerOfDataPort(address);
            return writeValue(layer.ram, layer.selected(), value);
        }
        default: return mainWindows.writeRam(address, value);
    }
}

[[gnu::noinline]] void titleDriver_halvex::writeRareLongWord(uint32_t address, uint32_t value) {
    if (SPRITE_RAM.contains(address)) return writeValue(video.memory.spriteRam, address - SPRITE_RAM.start, value);
    if (PALETTE_RAM.contains(address)) return writeBgPaletteRam32(address - PALETTE_RAM.start, value);
    if (SHARED_SOUND_RAM.contains(address)) return writeSharedRamInStep(address - SHARED_SOUND_RAM.start, value);
    // Just the scroll pair takes a long word. One that begins at another layer register falls
    // through to mainWindows.
    if (LAYER_REGISTERS.contains(address) && layerRegister(address) == SCROLL_X) {
        TileLayer& layer = layerOfRegister(address);
        layer.scrollX = highHalf(value);
        layer.scrollY = lowHalf(value);
        return;
    }
    mainWindows.writeRam(address, value);
}

// The byte is a command compared as a whole, not a set of bits, so each write changes one thing.
// The sync is requested before the command is looked at, and so for unknown values too.
void titleDriver_halvex::writeControl(uint8_t value) {
    requestSync();
    switch (value) {
        case INTERRUPT_OFF: setIntEnableFlag(0); break;
        case INTERRUPT_ON: setIntEnableFlag(1); break;
        case BACKGROUND_BANK_0: layers[BACKGROUND].ramBank = 0; break;
        case BACKGROUND_BANK_1: layers[BACKGROUND].ramBank = 1; break;
        case FOREGROUND_TILE_BANK_0: layers[FOREGROUND].tileBank = 0; break;
        case FOREGROUND_TILE_BANK_1: layers[FOREGROUND].tileBank = 1; break;
        case START_SIGNAL_CPU:
            // The interrupt gets the signal processor out of the idle loop that mountRomImage
            // patched, and the 68000 halts while it works. tms32010out ends the halt when the link
            // reports that the work is done.
            signalCpu->setInterruptFlag();
            mainCpu->requestHalt();
            break;
        default: break;
    }
}

// The register groups follow each other in the order of the layers array. The index is not
// checked, so callers make sure that LAYER_REGISTERS contains the address.
titleDriver_halvex::TileLayer& titleDriver_halvex::layerOfRegister(uint32_t address) {
    return layers[(address - LAYER_REGISTERS.start) / LAYER_REGISTER_STRIDE];
}

// The three data ports are neighbouring words: TEXT_DATA gives layer 0, the next word layer 1 and
// the one after it layer 2. Only the addresses of those ports may be passed in.
titleDriver_halvex::TileLayer& titleDriver_halvex::layerOfDataPort(uint32_t address) {
    return layers[(address - TEXT_DATA) / 2];
}

uint8_t titleDriver_halvex::z80in(uint16_t port) {
    switch (port) {
        case FM_ADDRESS_PORT: return fmChip->readStatus();
        case SYSTEM_PORT: return systemPort();
        // The remaining ports give their stored values, among them the DIP setting that
        // initializeHardware put there.
        default: return getZ80PortData(port);
    }
}

void titleDriver_halvex::z80out(uint16_t port, uint8_t value) {
    if (port == FM_ADDRESS_PORT) fmChip->setRegAddress(value);
    if (port == FM_DATA_PORT) writeFmRegister(value);
}

// The link is given the 68000's own memory block, so the two processors exchange data there and
// not through a buffer.
uint16_t titleDriver_halvex::tms32010in(uint16_t port) { return link.read(port, mainMemory.blockBytes()); }

void titleDriver_halvex::tms32010out(uint16_t port, uint16_t value) {
    // A true result from the link ends the halt that START_SIGNAL_CPU began. Without this call the
    // 68000 would stay halted.
    if (link.write(port, value, mainMemory.blockBytes())) mainCpu->requestResumeHalt();
}
