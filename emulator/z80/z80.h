// The board's sound processor, a Z80. There is one to a process, so it serves one board at a time.
// Used only on the thread that runs the emulator.
//
// Opcodes and their operands are fetched straight from the block given to Z80_Build. Every other memory access, and
// every port access, goes through the title driver.
#pragma once

#include <cstddef>
#include <cstdint>

#include "emulator/board/title_driver_base.h"

// The first-named register of a pair is its high byte.
struct Z80Registers {
    uint16_t af = 0, bc = 0, de = 0, hl = 0;
    uint16_t altAf = 0, altBc = 0, altDe = 0, altHl = 0;
    uint16_t pc = 0, sp = 0;
    uint16_t ix = 0, iy = 0;
    uint8_t i = 0;
    uint16_t r = 0;  // A plain counter, of which the program sees all of the low eight bits.
    bool halted = false;
    uint8_t iff1 = 0, iff2 = 0;
    uint8_t interruptMode = 0;
    uint8_t interruptPending = 0;  // A maskable request came while IFF1 was clear.

    bool operator==(const Z80Registers&) const = default;
};

constexpr size_t Z80_ADDRESS_SPACE = 0x10000;
constexpr size_t Z80_RECORD_SIZE = 36;

extern int Z80_Halt;            // The board's hold: nothing executes while it is not 0.
extern int Z80_OneCycle;        // What the last instruction cost.
extern int Z80_Cycle;           // What is left of the current Z80() run.
extern int Z80_SCycle;          // What the current Z80() run has executed.
extern int debug_z80execCount;  // The number of Z80() runs made.
extern int z80_clock;           // In hertz.
extern titleDriverBase* Z80_tdrv;
extern uint8_t* Z80_Ram;

// `driver` must point to the titleDriverBase itself, not to a class derived from it.
void Z80_setTitleDriver(void* driver);
// Takes the fetch memory, or a small internal block for null, and resets. Fetches beyond `size` bytes read 0.
void Z80_Build(uint8_t* memory, size_t size = Z80_ADDRESS_SPACE);
// Leaves Z80_Halt as it is.
void Z80_Reset();
void Z80_Release();
void Z80_setClock(int hz);
int Z80_calcExecClock(float seconds);

Z80Registers* getZ80_Reg();
// Not 0 after a HALT instruction, and while the board holds the processor.
int GetHalt();

// Runs until `cycles` are used and returns those executed. A processor that is halted on entry uses them all.
int Z80(int cycles);
// Executes one instruction and returns its cycles, or 0 while the processor is halted or held.
int Z80_ONE();

// `data` is the byte that the device puts on the bus. A request that finds interrupts disabled waits for EI.
void Z80_Interrupt(int data);
void Z80_NMI();
// Withdraws a waiting request.
void Z80_StopInterrupt();

// These take Z80_RECORD_SIZE bytes at `p`, and set `*next`, if given, to the byte behind them.
bool Z80SaveStateData(uint8_t* p, uint8_t** next);
// Fails, and changes nothing, unless Z80IsStateRecord(p).
bool Z80LoadState(uint8_t* p, uint8_t** next);
bool Z80IsStateRecord(const uint8_t* p);
// The processor has no state file of its own: this succeeds and does nothing.
bool Z80SaveState(const char* name);

// The processor's view of the board. Words are little-endian.
inline uint8_t Z80_Read1(uint16_t address) { return Z80_tdrv->getByteZ80(address); }
inline uint16_t Z80_Read2(uint16_t address) { return Z80_tdrv->getWordZ80(address); }
inline void Z80_Write1(uint16_t address, uint8_t value) { Z80_tdrv->setByteZ80(address, value); }
inline void Z80_Write2(uint16_t address, uint16_t value) { Z80_tdrv->setWordZ80(address, value); }
inline uint8_t Z80_In(uint16_t port) { return Z80_tdrv->z80in(port); }
inline void Z80_Out(uint16_t port, uint8_t value) { Z80_tdrv->z80out(port, value); }
