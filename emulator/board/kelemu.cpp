/*
 * Keeps the one current board and forwards the host's calls to it. Set-up destroys the old board,
 * constructs the driver for the title type and has it load the images. The calls that work on a
 * running board go through one helper, which first checks that the board exists and is ready. A
 * board whose set-up failed therefore stays in place, unreached, until the next set-up or release.
 */
#include "emulator/board/kelemu.h"

#include <memory>

#include "emulator/board/title_driver_brimlor.h"
#include "emulator/board/title_driver_halvex.h"

namespace {

std::unique_ptr<titleDriverBase> current;

// Calls an operation of the current board, or yields 0 when there is none to be used.
template <class Operation, class... Arguments>
auto onBoard(Operation operation, Arguments... arguments) {
    using Result = decltype((current.get()->*operation)(arguments...));
    // Result() is 0 or false for plain values and a zeroed record for the frame counters. For an
    // operation that returns nothing it is a void expression, which the conditional accepts beside
    // a void call, so one template serves both kinds.
    return current && current->isReady() ? (current.get()->*operation)(arguments...) : Result();
}

}  // namespace

bool kelemu_setupEmulator(int32_t titleType, const uint8_t* const* images, const int32_t* sizes, int32_t count) {
    // With the old board gone first, an unknown title type leaves no board at all and the result
    // is false.
    current.reset();
    if (titleType == TITLE_TYPE_BRIMLOR) current = std::make_unique<titleDriver_brimlor>();
    if (titleType == TITLE_TYPE_HALVEX) current = std::make_unique<titleDriver_halvex>();
    return current && current->setup(images, sizes, count);
}

void kelemu_releaseEmulator() { current.reset(); }

titleDriverBase* kelemu_setTitleDriver(titleDriverBase* driver) {
    // Resetting to the pointer already held would delete the driver and go on holding it, so the
    // current driver is left alone. A null driver releases the board.
    if (driver != current.get()) current.reset(driver);
    return driver;
}

void kelemu_setupExCode() { onBoard(&titleDriverBase::setupExCode); }

void kelemu_setDrawBuffer(void* pixels, int32_t width, int32_t height) {
    onBoard(&titleDriverBase::setDrawBuffer, pixels, width, height);
}

void kelemu_setSoundBuffer(void* buffer, int32_t sizeInBytes) {
    onBoard(&titleDriverBase::setSoundBuffer, buffer, sizeInBytes);
}

void kelemu_setKeyInputData(uint32_t keys) { onBoard(&titleDriverBase::setKeyInputData, keys); }

int32_t kelemu_execEmulator(bool draw) {
    onBoard(&titleDriverBase::exec, 0, 1.0f / 60, draw);
    return 0;
}

int32_t kelemu_getGeneratedSoundSampleCount() { return onBoard(&titleDriverBase::frameCounters).outputFrames; }

uint32_t kelemu_getExecuteStatus(int32_t kind) {
    return onBoard(kind == EXEC_KIND_FLAGS ? &titleDriverBase::getExecuteStatusFlag
                                           : &titleDriverBase::getExecuteStatus);
}

uint32_t kelemu_get68000pc() { return onBoard(&titleDriverBase::mainProgramCounter); }

uint8_t kelemu_getByte68000Memory(uint32_t address) { return onBoard(&titleDriverBase::getByte, address); }

uint16_t kelemu_getWord68000Memory(uint32_t address) { return onBoard(&titleDriverBase::getWord, address); }

void kelemu_setByte68000Memory(uint32_t address, uint8_t value) { onBoard(&titleDriverBase::setByte, address, value); }

void kelemu_setWord68000Memory(uint32_t address, uint16_t value) {
    onBoard(&titleDriverBase::setWordDev, address, value);
}

void kelemu_setZ80PortData(uint16_t port, uint8_t value) { onBoard(&titleDriverBase::setZ80PortData, port, value); }

void kelemu_setRomPatchData(const ROMPATCHDATA* patch) { onBoard(&titleDriverBase::setRomPatchData, patch); }

void kelemu_setRomPatchList(const ROMPATCHDATA* list) { onBoard(&titleDriverBase::setRomPatchList, list); }

void kelemu_setDirectRomPatch(const uint16_t* block) { onBoard(&titleDriverBase::setDirectRomPatch, block); }

void kelemu_setDifficulty(int32_t difficulty) { onBoard(&titleDriverBase::setDifficulty, difficulty); }

bool kelemu_loadState(const uint8_t* image, int32_t sizeInBytes) {
    const bool loaded = onBoard(&titleDriverBase::loadState, image, sizeInBytes, nullptr);
    // This runs after a refused image too, so the outcome of the load is put aside first.
    onBoard(&titleDriverBase::clearProcessFlag, false);
    return loaded;
}

void kelemu_setHighScore(uint32_t score) { onBoard(&titleDriverBase::setHighScore, score); }
