// The sound processor's record in a state image.
#include <algorithm>
#include <array>

#include "emulator/board/state_cursor.h"
#include "emulator/z80/machine.h"

namespace {

constexpr std::array<uint8_t, 3> MAGIC{'Z', '8', '0'};
constexpr uint8_t HALTED_BIT = 0x01;
constexpr uint8_t HELD_BIT = 0x02;

struct Record {
    std::array<uint8_t, 3> magic = MAGIC;
    Z80Registers reg;
    uint8_t padding = 0;
    uint8_t haltBits = 0;

    // Size, writing and reading all follow this one list, so its order is the image's format. The
    // register set's `halted` is not in it: it travels in haltBits beside Z80_Halt, and both set
    // give 3.
    template <class Cursor>
    constexpr void fields(Cursor& at) {
        at(magic, reg.af, reg.bc, reg.de, reg.hl, reg.altAf, reg.altBc, reg.altDe, reg.altHl);
        at(reg.pc, reg.sp, reg.ix, reg.iy, reg.i, padding, reg.r);
        at(haltBits, reg.iff1, reg.iff2, reg.interruptMode, reg.interruptPending);
    }
};
// Saving and loading move `next` by the constant, not by what the cursor covered, so the two must
// agree.
static_assert(recordSize<Record>() == Z80_RECORD_SIZE);

}  // namespace

bool Z80SaveStateData(uint8_t* p, uint8_t** next) {
    Record record{.reg = z80::reg};
    if (z80::reg.halted) record.haltBits |= HALTED_BIT;
    if (Z80_Halt) record.haltBits |= HELD_BIT;
    StateWriter{p}(record);
    if (next) *next = p + Z80_RECORD_SIZE;
    return true;
}

bool Z80IsStateRecord(const uint8_t* p) { return std::equal(MAGIC.begin(), MAGIC.end(), p); }

bool Z80LoadState(uint8_t* p, uint8_t** next) {
    // On a wrong mark the processor and `next` stay as they were.
    if (!Z80IsStateRecord(p)) return false;
    Record record;
    StateReader{p}(record);
    z80::reg = record.reg;
    // Has to follow the copy above, which brings a `halted` that the reader never filled.
    z80::reg.halted = (record.haltBits & HALTED_BIT) != 0;
    Z80_Halt = (record.haltBits & HELD_BIT) != 0;
    if (next) *next = p + Z80_RECORD_SIZE;
    return true;
}

bool Z80SaveState(const char*) { return true; }
