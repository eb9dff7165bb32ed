// The emulator's whole contract with its host: free functions over one process-wide current board.
//
// Without a board, or with one whose set-up failed, every function does nothing and returns 0. All calls must come
// from one thread.
#pragma once

#include <cstdint>

#include "emulator/board/kelemu_types.h"

class titleDriverBase;

// Replaces the current board with a new one. The images are indexed by archive entry and are copied.
bool kelemu_setupEmulator(int32_t titleType, const uint8_t* const* images, const int32_t* sizes, int32_t count);
void kelemu_releaseEmulator();

// Takes ownership of a driver made with `new` and makes it current; a different board that was current is deleted.
// The caller may keep the pointer until the next release or set-up, for instance to save a state image.
titleDriverBase* kelemu_setTitleDriver(titleDriverBase* driver);

// Installs the title's event hooks. Patches go first, so that a hook replays the patched instruction.
void kelemu_setupExCode();

// Rows of red, green, blue and alpha bytes; at least 336 x 256 pixels. The 320 x 240 picture lies at (8, 8).
void kelemu_setDrawBuffer(void* pixels, int32_t width, int32_t height);
// Each frame writes its 48 kHz 16-bit stereo sound from the start of this buffer, as much of it as fits.
void kelemu_setSoundBuffer(void* buffer, int32_t sizeInBytes);
void kelemu_setKeyInputData(uint32_t keys);

// Runs one frame. The result is always 0; what happened is told by kelemu_getExecuteStatus.
int32_t kelemu_execEmulator(bool draw);
// The stereo frames that the last frame wrote.
int32_t kelemu_getGeneratedSoundSampleCount();
// The last frame's flag word for EXEC_KIND_FLAGS, its status code for any other kind.
uint32_t kelemu_getExecuteStatus(int32_t kind);

uint32_t kelemu_get68000pc();
// These three go through the memory map, with its side effects.
uint8_t kelemu_getByte68000Memory(uint32_t address);
uint16_t kelemu_getWord68000Memory(uint32_t address);
void kelemu_setByte68000Memory(uint32_t address, uint8_t value);
// Writes straight into ROM or work RAM and reaches no device.
void kelemu_setWord68000Memory(uint32_t address, uint16_t value);

void kelemu_setZ80PortData(uint16_t port, uint8_t value);

void kelemu_setRomPatchData(const ROMPATCHDATA* patch);
void kelemu_setRomPatchList(const ROMPATCHDATA* list);
// Groups of {address high half, address low half, count, words...}, ended by a group whose count is 0.
void kelemu_setDirectRomPatch(const uint16_t* block);

// From 0 to 3; other values are ignored.
void kelemu_setDifficulty(int32_t difficulty);
// A refused image leaves the emulated machine as it was.
bool kelemu_loadState(const uint8_t* image, int32_t sizeInBytes);
void kelemu_setHighScore(uint32_t score);
