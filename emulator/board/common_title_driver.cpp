/*
 * Builds and runs the hardware that the boards have in common: a main processor, a sound
 * processor, an FM chip and, where the layout asks for it, a signal processor. setup() allocates
 * the memories, copies the ROM images into them and then creates the chips, which work on those
 * memories; it marks the board ready as its last step. Hooks overwrite words of the main program
 * with a marker opcode, and exec68kExCode() reports each one and runs the word it displaced.
 * saveChips() and loadChips() pass over the same records in the same order.
 */
#include "emulator/board/common_title_driver.h"

#include <algorithm>
#include <array>
#include <memory>

#include "emulator/cpu68000/emu68000.h"
#include "emulator/cpu68000/m68k_ex_code_class.h"
#include "emulator/fmsound/ym3812b.h"
#include "emulator/tms32010/emu_tms32010.h"
#include "emulator/z80/z80.h"

namespace {

constexpr int32_t FM_BUFFER_BYTES = 224'000;
constexpr int VERTICAL_BLANK_LEVEL = 4;
// What the sound processor finds on its data bus when it takes the FM chip's interrupt.
constexpr int SOUND_INTERRUPT_DATA = 0x38;

constexpr uint8_t DIP_DIFFICULTY_BITS = 0x03;
// Indexed by difficulty. The first two are swapped on the switches: difficulty 0 sets the bits to
// 1, and difficulty 1 sets them to 0.
constexpr std::array<uint8_t, 4> DIP_FOR_DIFFICULTY{1, 0, 2, 3};

}  // namespace

bool CommonTitleDriver::setup(const uint8_t* const* images, const int32_t* sizes, int32_t count) {
    // Cleared first, so that a set-up that fails leaves the board not ready even if an earlier one
    // succeeded.
    ready = false;
    timing.frameRate = layout.frameRate;
    timing.fmSampleRate = FM_SAMPLE_RATE;

    RomImages list;
    if (images && sizes) {
        if (count > MAX_ROM_IMAGES) return false;
        for (int32_t i = 0; i < count; ++i) {
            if (images[i] && sizes[i] > 0) list[i] = {images[i], static_cast<size_t>(sizes[i])};
        }
    }
    if (!allocMemories() || !mountRomImage(list)) return false;
    initializeHardware();
    if (!setupVideoDecodeModule() || !compositor.setup(this) || !createChips()) return false;
    reset();
    clearProcessFlag(false);
    ready = true;
    return true;
}

bool CommonTitleDriver::allocMemories() {
    // The last window's inclusive end gives the size of the whole ROM: an end of 0x04FFFF makes
    // 0x050000 bytes.
    const uint32_t romSize = layout.romWindow2.value_or(layout.romWindow1).end + 1;
    if (!allocMainMemory(romSize, layout.ramWindow.size()) || !allocZ80Memory(SOUND_ROM_SIZE, SOUND_RAM.size()))
        return false;
    // The windows are views into the memory allocated above and own nothing, so they have to be
    // laid out again after each allocation.
    const auto romWindow = [this](AddressRange range) {
        return MemoryWindow{range.start, mainMemory.romBytes().subspan(range.start, range.size())};
    };
    mainWindows.rom1 = romWindow(layout.romWindow1);
    if (layout.romWindow2) mainWindows.rom2 = romWindow(*layout.romWindow2);
    mainWindows.ram = {layout.ramWindow.start, mainMemory.ramBytes()};
    soundRamWindow = {SOUND_RAM.start, soundMemory.ramBytes()};

    return allocVideoRomMemory(layout.videoRomSize) && allocVideoRamMemory() &&
           (!layout.hasSignalCpu || alloc32010Memory(SIGNAL_ROM_SIZE, SIGNAL_RAM_SIZE)) &&
           allocSoundBuffer(FM_BUFFER_BYTES);
}

// Stops at the first mount that fails, which makes setup() fail too.
bool CommonTitleDriver::mountRomImage(const RomImages& images) {
    return std::all_of(layout.mounts.begin(), layout.mounts.end(),
                       [&](const RomMount& place) { return mount(place, images[place.entry]); });
}

bool CommonTitleDriver::mount(const RomMount& place, std::span<const uint8_t> image) {
    const auto length = static_cast<int32_t>(image.size());
    switch (place.region) {
        case RomRegion::MAIN: return importRomData(place.destination, image.data(), length, place.step);
        case RomRegion::SOUND: return importZ80Data(place.destination, image.data(), length, place.step);
        case RomRegion::SIGNAL: return import32010Data(place.destination, image.data(), length, place.step);
        case RomRegion::VIDEO: return importVideoRomData(place.destination, image.data(), length, place.step);
    }
    return false;
}

bool CommonTitleDriver::createChips() {
    titleDriverBase* const bus = this;
    mainCpu = std::make_unique<emu68000>();
    mainCpu->setTitleDriver(bus);
    if (!mainCpu->initJumpTable()) return false;

    Z80_setTitleDriver(bus);
    // Takes the block that allocMemories() made, so that must have run. The size is that of the
    // whole block, not of the ROM alone.
    Z80_Build(soundMemory.getRomMemory(), soundMemory.blockBytes().size());

    if (layout.hasSignalCpu) {
        signalCpu = std::make_unique<EMUTMS32010::emuTMS32010>();
        signalCpu->setupModule(bus);
    }
    // The processors are reset as soon as they are built, and the whole board once more when it is set up. The sound
    // processor's refresh counter takes a new random value at each of its resets.
    resetSystem();

    fmChip = std::make_unique<FMSOUND::ym3812b>();
    fmChip->initializeChip(bus, SOUND_CLOCK, SOUND_CLOCK, OUTPUT_RATE);
    fmChip->clearChipParameter();
    return true;
}

// createChips() calls this before the FM chip exists, so it must not touch that chip.
void CommonTitleDriver::resetSystem() {
    mainCpu->resetCpu(layout.mainClock);
    mainCpu->hwReset();
    Z80_setClock(SOUND_CLOCK);
    Z80_Reset();
    Z80_Halt = 0;
    if (signalCpu) signalCpu->hwReset(SIGNAL_CLOCK);
}

// Puts HOOK_OPCODE at each hook address and keeps the word that stood there for exec68kExCode().
// It may run again over a program that already has its hooks.
bool CommonTitleDriver::setupExCode() {
    auto store = std::make_unique<m68kExCodeClass>();
    for (const uint32_t address : layout.hooks) {
        uint16_t word = getWord(address);
        // A hook that replayed a hook would never return. What lay under it is known from the last time, if at all.
        if (word == HOOK_OPCODE) word = hookStore ? hookStore->getOriginalCodeFromPC(address) : NOP_OPCODE;
        store->entryCode(address, word);
        setWordDev(address, HOOK_OPCODE);
    }
    // The old store has to last until here, because the loop takes from it the words under hooks
    // already in place.
    hookStore = std::move(store);
    return true;
}

// noteHook() comes before the displaced instruction runs, so it sees the machine as it was ahead
// of that instruction. Any other opcode is left alone.
int CommonTitleDriver::exec68kExCode(uint32_t address, uint16_t code) {
    if (code != HOOK_OPCODE) return 0;
    noteHook(address);
    const uint16_t word = hookStore ? hookStore->getOriginalCodeFromPC(address) : NOP_OPCODE;
    // The result is 0 either way, so the cycles of the displaced instruction are counted here.
    frame.cycles.main += mainCpu->execOpCode(address, word);
    return 0;
}

// Replaces the two difficulty bits and keeps the other switches of the port: 0xFF with difficulty
// 0 becomes 0xFC | 1 = 0xFD. A value outside 0 to 3 changes nothing.
void CommonTitleDriver::setDifficulty(int32_t difficulty) {
    if (difficulty < 0 || difficulty >= std::ssize(DIP_FOR_DIFFICULTY)) return;
    const uint8_t others = getZ80PortData(DIFFICULTY_DIP_PORT) & ~DIP_DIFFICULTY_BITS;
    setZ80PortData(DIFFICULTY_DIP_PORT, others | DIP_FOR_DIFFICULTY[difficulty]);
}

// False means that the interrupt was not delivered; it is not kept here for later.
bool CommonTitleDriver::z80interrupt() {
    if (GetHalt()) return false;
    Z80_Interrupt(SOUND_INTERRUPT_DATA);
    return true;
}

void CommonTitleDriver::runSlice(float seconds) {
    setupSyncExecMultiCpu(seconds);
    _syncExecMultiCpu(false);
}

// The line is not held: a processor that has the level masked at this moment misses the frame's interrupt.
void CommonTitleDriver::raiseVerticalBlankInterrupt() { mainCpu->startVInt(VERTICAL_BLANK_LEVEL); }

// The FM samples are topped up before the sound is copied out, and the input stops counting as new
// only after that.
void CommonTitleDriver::finishFrame() {
    topUpFmSamples();
    copySoundData(OUTPUT_RATE);
    host.newInput = false;
    ++framesRun;
}

void CommonTitleDriver::requestSync() { mainCpu->setSyncRequestFlag(); }

uint8_t CommonTitleDriver::readSharedRamInStep(uint32_t offset) {
    requestSync();
    // Keeps the low byte of the 16-bit value: 0x1234 gives 0x34.
    return static_cast<uint8_t>(readSharedRam16(offset));
}

void CommonTitleDriver::writeSharedRamInStep(uint32_t offset, uint16_t value) {
    requestSync();
    writeSharedRam16(offset, value);
}

void CommonTitleDriver::writeSharedRamInStep(uint32_t offset, uint32_t value) {
    requestSync();
    writeSharedRam32(offset, value);
}

// Has to count every part that saveChips() writes. A part added there must be added here and in
// loadChips() as well.
size_t CommonTitleDriver::chipsSize() const {
    size_t size = emu68000::RECORD_SIZE + Z80_RECORD_SIZE + FMSOUND::ym3812b::STATE_SIZE;
    if (signalCpu) size += EMUTMS32010::emuTMS32010::RECORD_SIZE;
    for (const emuMem* memory : {&mainMemory, &soundMemory, &signalMemory}) size += memory->ramBytes().size();
    return size;
}

// Each call moves `at` past its own record, so the order of the calls is the layout of the saved
// state. The result points just past the last record.
uint8_t* CommonTitleDriver::saveChips(uint8_t* at) {
    mainCpu->saveState(0, at, emu68000::RECORD_SIZE, &at);
    Z80SaveStateData(at, &at);
    if (signalCpu) signalCpu->saveState(at, EMUTMS32010::emuTMS32010::RECORD_SIZE, &at);
    for (const emuMem* memory : {&mainMemory, &soundMemory, &signalMemory}) memory->saveState(&at);
    fmChip->saveState(at, FMSOUND::ym3812b::STATE_SIZE, &at);
    return at;
}

// Returns null if the sound processor's record is refused, and otherwise the place after the last
// record. No length is passed, so `records` must hold a full state from a board with the same
// layout.
const uint8_t* CommonTitleDriver::loadChips(const uint8_t* records) {
    // Checked before anything is loaded, so that a refusal leaves the chips as they were. The
    // record lies right behind the main processor's, which has a fixed size.
    if (!Z80IsStateRecord(records + emu68000::RECORD_SIZE)) return nullptr;
    const uint8_t* at = records;
    mainCpu->loadState(0, at, emu68000::RECORD_SIZE, &at);
    // These two only read, whatever their signatures say.
    auto* next = const_cast<uint8_t*>(at);
    Z80LoadState(next, &next);
    if (signalCpu) signalCpu->loadState(next, EMUTMS32010::emuTMS32010::RECORD_SIZE, &next);
    at = next;
    for (emuMem* memory : {&mainMemory, &soundMemory, &signalMemory}) memory->loadState(&at);
    fmChip->loadState(at, &at);
    return at;
}
