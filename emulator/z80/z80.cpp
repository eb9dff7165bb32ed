#include "emulator/z80/z80.h"

#include <array>
#include <cstdlib>

#include "emulator/z80/machine.h"

int Z80_Halt = 0;
int Z80_OneCycle = 0;
int Z80_Cycle = 0;
int Z80_SCycle = 0;
int debug_z80execCount = 0;
int z80_clock = 0;
titleDriverBase* Z80_tdrv = nullptr;
uint8_t* Z80_Ram = nullptr;

Z80Registers z80::reg;
size_t z80::fetchSize = 0;

using z80::reg;

namespace {

constexpr uint16_t MODE_1_ROUTINE = 0x0038;
constexpr uint16_t NMI_ROUTINE = 0x0066;

std::array<uint8_t, 8192> _Z80_Ram;

void beginInterrupt() {
    if (reg.halted) ++reg.pc;
    reg.halted = false;
    // Unlike a stock Z80, a maskable interrupt leaves IFF2 as it is, too.
    reg.iff1 = 0;
}

// Entry is paid for out of the Z80() run. A board that only ever steps never refills that budget, so it must wrap.
void chargeEntry(unsigned cycles) {
    Z80_Cycle = static_cast<int>(Z80_Cycle - cycles);
    Z80_SCycle = 0;
}

}  // namespace

void Z80_setTitleDriver(void* driver) { Z80_tdrv = static_cast<titleDriverBase*>(driver); }

void Z80_Build(uint8_t* memory, size_t size) {
    Z80_Ram = memory ? memory : _Z80_Ram.data();
    z80::fetchSize = memory ? size : _Z80_Ram.size();
    Z80_Reset();
}

void Z80_Reset() { reg = {.ix = 0xFFFF, .iy = 0xFFFF, .r = static_cast<uint16_t>(std::rand())}; }

void Z80_Release() {}

void Z80_setClock(int hz) { z80_clock = hz; }

int Z80_calcExecClock(float seconds) { return static_cast<int>(static_cast<float>(z80_clock) * seconds); }

Z80Registers* getZ80_Reg() { return &reg; }

int GetHalt() { return int{reg.halted} | Z80_Halt; }

int Z80(int cycles) {
    Z80_Cycle = GetHalt() ? 0 : cycles;
    Z80_SCycle = 0;
    // A HALT inside the run needs no test: PC stays on it, and it is executed until the budget is gone.
    while (Z80_Cycle > 0) {
        z80::dispatch<z80::MAIN_TABLE>();
        Z80_Cycle -= Z80_OneCycle;
        Z80_SCycle += Z80_OneCycle;
    }
    Z80_SCycle = 0;
    ++debug_z80execCount;
    return cycles - Z80_Cycle;
}

int Z80_ONE() {
    if (GetHalt()) return Z80_OneCycle = 0;
    z80::dispatch<z80::MAIN_TABLE>();
    return Z80_OneCycle;
}

void Z80_Interrupt(int data) {
    reg.interruptPending = !reg.iff1;
    if (reg.interruptPending) return;

    beginInterrupt();
    switch (reg.interruptMode) {
        case 0: z80::TABLES[z80::MAIN_TABLE][data & 0xFF](); return chargeEntry(6);
        case 1: z80::callRoutine(MODE_1_ROUTINE); return chargeEntry(13);
        // Where a stock Z80 would read a vector, this processor finds the routine itself.
        case 2: z80::callRoutine(reg.i << 8 | data); return chargeEntry(19);
    }
}

void Z80_NMI() {
    beginInterrupt();
    z80::callRoutine(NMI_ROUTINE);
    chargeEntry(11);
}

void Z80_StopInterrupt() { reg.interruptPending = 0; }
