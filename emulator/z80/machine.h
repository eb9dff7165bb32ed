// What the sound processor's instructions work on: its registers, the instruction stream, the stack and the dispatch
// tables. Private to this folder.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "emulator/z80/z80.h"

namespace z80 {

extern Z80Registers reg;
extern size_t fetchSize;  // The bytes at Z80_Ram.

inline uint8_t peekByte(uint16_t address) { return address < fetchSize ? Z80_Ram[address] : 0; }
inline uint8_t fetchByte() { return peekByte(reg.pc++); }
inline int8_t fetchDisplacement() { return static_cast<int8_t>(fetchByte()); }

inline uint16_t fetchWord() {
    const uint8_t low = fetchByte();
    return fetchByte() << 8 | low;
}

inline void push(uint16_t value) {
    reg.sp -= 2;
    Z80_Write2(reg.sp, value);
}

inline uint16_t pop() {
    const uint16_t value = Z80_Read2(reg.sp);
    reg.sp += 2;
    return value;
}

inline void callRoutine(uint16_t address) {
    push(reg.pc);
    reg.pc = address;
}

// A handler does this last, because what it calls may execute an instruction of its own.
inline void cost(int cycles) { Z80_OneCycle = cycles; }

using Handler = void (*)();
using Table = std::array<Handler, 256>;

enum TableId { MAIN_TABLE, CB_TABLE, DD_TABLE, DD_CB_TABLE, ED_TABLE, FD_TABLE, FD_CB_TABLE, TABLE_COUNT };
extern const std::array<Table, TABLE_COUNT> TABLES;

// Executes the next opcode byte. It is also the handler of each prefix, which is why a prefix counts in R.
template <TableId table>
void dispatch() {
    ++reg.r;
    TABLES[table][fetchByte()]();
}

}  // namespace z80
