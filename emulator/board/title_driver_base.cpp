// Building and releasing a board, loading and patching its ROMs, and what the host hands it.
#include "emulator/board/title_driver_base.h"

#include <algorithm>

#include "emulator/board/allocate.h"
#include "emulator/cpu68000/emu68000.h"
#include "emulator/cpu68000/m68k_ex_code_class.h"
#include "emulator/fmsound/ym3812b.h"
#include "emulator/tms32010/emu_tms32010.h"
#include "emulator/z80/z80.h"

namespace {

constexpr int32_t TILE_RAM_SIZE = 0x4000;
constexpr int32_t SPRITE_RAM_SIZE = 0x800;
constexpr int32_t SPRITE_SIZE_RAM_SIZE = 0x80;
constexpr int32_t PALETTE_RAM_SIZE = 0x800;

// Puts image byte i at destination + i * step, so a step of 2 from destination 1 fills offsets 1,
// 3, 5 and so on. The first byte that falls outside the ROM ends the copy with false, but the
// bytes before it stay written.
bool importInto(std::span<uint8_t> rom, uint32_t destination, const uint8_t* image, int32_t length, int32_t step) {
    for (int64_t i = 0; i < length; ++i) {
        // In 64 bits the sum cannot wrap back into the ROM, and a negative one becomes a huge
        // offset that the test below refuses.
        const auto offset = static_cast<uint64_t>(destination + i * step);
        if (offset >= rom.size()) return false;
        rom[offset] = image[i];
    }
    return true;
}

}  // namespace

titleDriverBase::titleDriverBase() = default;

// The derived driver's own members are already gone here, so the release can rely only on what the
// base holds.
titleDriverBase::~titleDriverBase() { release(); }

void titleDriverBase::release() {
    ready = false;
    fmSamples = std::vector<float>();
    compositor = {};
    video = {};
    fmChip.reset();
    hookStore.reset();
    signalCpu.reset();
    mainCpu.reset();
    Z80_Release();
    // The windows are views of the memories released below and would otherwise be left pointing at
    // freed bytes.
    mainWindows = {};
    soundRamWindow = {};
    for (emuMem* memory : {&mainMemory, &soundMemory, &signalMemory}) memory->release();
}

void titleDriverBase::initializeHardware() { video.registers = {}; }

bool titleDriverBase::allocMainMemory(int32_t romSize, int32_t ramSize) {
    // The windows still view the old block. They must be set on the new one before importRomData,
    // which writes through them and would otherwise drop the bytes.
    mainWindows = {};
    return mainMemory.allocMem(romSize, ramSize);
}

bool titleDriverBase::allocZ80Memory(int32_t romSize, int32_t ramSize) {
    soundRamWindow = {};
    return soundMemory.allocMem(romSize, ramSize);
}

bool titleDriverBase::alloc32010Memory(int32_t romSize, int32_t ramSize) {
    // The processor addresses more data words than a state image keeps, and SST writes to the others.
    constexpr int32_t ADDRESSABLE = EMUTMS32010::emuTMS32010::DATA_WORDS * 2;
    // The scratch fills whatever the RAM leaves of the addressable range, and is 0 when the RAM
    // covers it all. A negative RAM size is clamped only for this sum; allocMem still refuses it.
    return signalMemory.allocMem(romSize, ramSize, ADDRESSABLE - std::clamp(ramSize, 0, ADDRESSABLE));
}

bool titleDriverBase::allocVideoRomMemory(int32_t size) { return allocateZeroed(video.memory.rom, size); }

bool titleDriverBase::allocSoundBuffer(int32_t sizeInBytes) {
    // The size is in bytes but the buffer holds floats: 4096 bytes make 1024 samples.
    return allocateZeroed(fmSamples, sizeInBytes / int32_t{sizeof(float)});
}

bool titleDriverBase::allocVideoRamMemory() {
    VideoMemory& memory = video.memory;
    for (auto& ram : memory.tileRam) {
        if (!allocateZeroed(ram, TILE_RAM_SIZE)) return false;
    }
    return allocateZeroed(memory.spriteRam, SPRITE_RAM_SIZE) &&
           allocateZeroed(memory.displaySpriteRam, SPRITE_RAM_SIZE) &&
           allocateZeroed(memory.spriteSizeRam, SPRITE_SIZE_RAM_SIZE) &&
           allocateZeroed(memory.displaySpriteSizeRam, SPRITE_SIZE_RAM_SIZE) &&
           allocateZeroed(memory.bgPaletteRam, PALETTE_RAM_SIZE) &&
           allocateZeroed(memory.spritePaletteRam, PALETTE_RAM_SIZE);
}

bool titleDriverBase::importRomData(uint32_t destination, const uint8_t* image, int32_t length, int32_t step) {
    // The destination is an address of the main processor, not an offset into its ROM, so bytes
    // may land in RAM as well. One that lies in no window is dropped without failing the call.
    for (int32_t i = 0; i < length; ++i, destination += step) mainWindows.writeAnywhere(destination, image[i]);
    return true;
}

bool titleDriverBase::importZ80Data(uint32_t destination, const uint8_t* image, int32_t length, int32_t step) {
    return importInto(soundMemory.romBytes(), destination, image, length, step);
}

bool titleDriverBase::import32010Data(uint32_t destination, const uint8_t* image, int32_t length, int32_t step) {
    return importInto(signalMemory.romBytes(), destination, image, length, step);
}

bool titleDriverBase::importVideoRomData(uint32_t destination, const uint8_t* image, int32_t length, int32_t step) {
    return importInto(video.memory.rom, destination, image, length, step);
}

void titleDriverBase::setRomPatchData(const ROMPATCHDATA* patch) {
    if (patch && patch->data) importRomData(patch->address, patch->data, patch->length, 1);
}

void titleDriverBase::setRomPatchList(const ROMPATCHDATA* list) {
    // An entry without data is passed over; only its length can end the list.
    for (; list && list->length > 0; ++list) setRomPatchData(list);
}

void titleDriverBase::setDirectRomPatch(const uint16_t* block) {
    // The count is a group's third word, so even the closing group must be three words long.
    while (block && block[2] != 0) {
        const uint32_t address = joinHalves(block[0], block[1]);
        const std::span words{block + 3, block[2]};
        // The group {0x0001, 0x2340, 2, a, b} puts a at 0x012340 and b at 0x012342; the next group
        // then starts right behind b.
        for (uint32_t i = 0; i < words.size(); ++i) setWordDev(address + 2 * i, words[i]);
        block = words.data() + words.size();
    }
}

void titleDriverBase::setKeyInputData(uint32_t keys) {
    host.keys = keys;
    // Handing in unchanged keys counts as new input too.
    host.newInput = true;
}

void titleDriverBase::setDrawBuffer(void* pixels, int32_t width, int32_t height) {
    // Only the pointer is kept, so the host's pixels must stay valid for as long as frames are
    // drawn into them.
    host.pixels = pixels;
    host.width = width;
    host.height = height;
}

void titleDriverBase::setSoundBuffer(void* buffer, int32_t sizeInBytes) {
    // A negative size would turn into a huge span when cast, so it gives an empty one, as a null
    // buffer does.
    host.sound = {static_cast<uint8_t*>(buffer), buffer && sizeInBytes > 0 ? static_cast<size_t>(sizeInBytes) : 0};
}

uint32_t titleDriverBase::mainProgramCounter() const { return mainCpu ? mainCpu->getPc() : 0; }
