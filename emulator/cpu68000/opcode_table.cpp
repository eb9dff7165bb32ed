// Expands the opcode template into one handler for each opcode word, so that nothing is decoded at run time.

#include <algorithm>
#include <new>

#include "emulator/cpu68000/opcode_rows.h"

namespace {

constexpr size_t OPCODE_COUNT = 0x10000;

}  // namespace

std::span<const emu68000::OPCODETABLE> emu68000::opcodeTemplate() {
    // Built on the first call and kept, so the span that is returned stays valid. The order of
    // families matters wherever two rows match the same opcode, as the later one wins.
    static const std::vector<OPCODETABLE> TEMPLATE = [] {
        OpcodeRows rows;
        addDecimalRows(rows);
        addArithmeticRows(rows);
        addSingleOperandRows(rows);
        addMultiplyDivideRows(rows);
        addLogicRows(rows);
        addBitRows(rows);
        addShiftRows(rows);
        addMovementRows(rows);
        addFlowRows(rows);
        addSystemRows(rows);
        return std::move(rows).finish();
    }();
    return TEMPLATE;
}

bool emu68000::initJumpTable() {
    if (!allocJumpTable()) return false;
    // Filled first, so that an opcode that no row covers still has a handler.
    std::fill_n(jumpTable.get(), OPCODE_COUNT, &emu68000::illegalCode);

    const auto rows = opcodeTemplate();
    for (size_t index = 0; rows[index].base != OPCODETABLE::TERMINATOR; ++index) {
        const OPCODETABLE& row = rows[index];
        // A row without free bits has span 0 and gets a single pass. Span bits of 7 with a
        // register shift of 9 fill 8 * 8 = 64 entries.
        const int lastLowBits = row.span & (OPCODETABLE::SPAN_PRESENT - 1);
        for (int lowBits = 0; lowBits <= lastLowBits; ++lowBits)
            setRegBit(rows, index, row.base | lowBits, row.regShift);
    }
    return true;
}

bool emu68000::allocJumpTable() {
    // The nothrow form turns a failed allocation into a null pointer, which initJumpTable reports
    // as false.
    jumpTable.reset(new (std::nothrow) Handler[OPCODE_COUNT]);
    return jumpTable != nullptr;
}

void emu68000::setRegBit(std::span<const OPCODETABLE> rows, size_t index, uint16_t opcode, uint16_t regShift) {
    const int registerCount = regShift ? 8 : 1;
    // Overwrites what an earlier row stored, which is how the branches with a displacement word
    // displace the byte form.
    for (int reg = 0; reg < registerCount; ++reg) jumpTable[opcode | reg << regShift] = rows[index].handler;
}
