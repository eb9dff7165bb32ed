// ABCD, SBCD and NBCD. Digits above 9 get no special treatment: the same steps apply to every byte.

#include "emulator/cpu68000/alu.h"
#include "emulator/cpu68000/opcode_rows.h"

using namespace cpu68000;
using enum Size;
using enum Mode;

namespace {

constexpr int IN_REGISTERS = 6;
constexpr int IN_MEMORY = 18;
constexpr Timing NBCD = Timing::plusAddressing(6, 8);

constexpr int unitsOf(uint32_t digits) { return digits & 0x0F; }
// The digit stays in the upper half of the byte, 0x47 giving 0x40, so tens and units add without a
// shift. Both masks drop whatever lies above the low byte.
constexpr int tensOf(uint32_t digits) { return digits & 0xF0; }

}  // namespace

uint32_t emu68000::decimalResult(int value, bool carry) {
    const uint32_t result = truncate<BYTE>(value);
    flagX = flagC = carry;
    // Z is cleared but never set. A program that sets it before the lowest byte of a long number
    // can tell after the last whether all of them were zero, while X carries between them.
    if (result != 0) flagZ = false;
    return result;
}

// The manual leaves N and V undefined. An addition clears them and a subtraction leaves them alone.
uint32_t emu68000::decimalSum(uint32_t source, uint32_t destination) {
    int units = unitsOf(source) + unitsOf(destination) + flagX;
    // Adding 6 skips the codes above 9: 0x47 + 0x38 has units 15, which become 0x15, and the sum
    // is 0x85.
    if (units > 9) units += 6;
    const int sum = tensOf(source) + tensOf(destination) + units;
    const bool carry = sum > 0x99;
    flagN = flagV = false;
    // The 0x60 does the same for the tens: 0x75 + 0x48 gives 0xC3, then 0x123, which is stored as
    // 0x23 with a carry.
    return decimalResult(carry ? sum + 0x60 : sum, carry);
}

uint32_t emu68000::decimalDifference(uint32_t source, uint32_t destination) {
    int units = unitsOf(destination) - unitsOf(source) - flagX;
    int tens = tensOf(destination) - tensOf(source);
    // A borrow takes ten units from the tens: 0x42 - 0x17 has units -5, which become 5, and tens
    // 0x20. Units above 9 arise only from a destination digit above 9.
    if (units < 0 || units > 9) {
        units += 10;
        tens -= 0x10;
    }
    const int difference = tens + unitsOf(units);
    const bool borrow = difference < 0 || difference > 0x99;
    // For 0x12 - 0x35 the difference is -0x29. Taking off 0x60 and keeping the low byte leaves
    // 0x77, with a borrow.
    return decimalResult(borrow ? difference - 0x60 : difference, borrow);
}

void emu68000::abcd_dy_dx() {
    combine<Operation::ABCD, BYTE, DATA_REGISTER>(regX(), dataReg(regY()));
    runCycles += IN_REGISTERS;
}

void emu68000::abcd_ay_ax() {
    // The source is read as an argument, before combine touches the destination. If both fields
    // name the same register, the destination is therefore the byte below the source.
    combine<Operation::ABCD, BYTE, PREDECREMENT>(regX(), readOperand<BYTE, PREDECREMENT>(regY()));
    runCycles += IN_MEMORY;
}

void emu68000::sbcd_dn_dn() {
    combine<Operation::SBCD, BYTE, DATA_REGISTER>(regX(), dataReg(regY()));
    runCycles += IN_REGISTERS;
}

void emu68000::sbcd_an_an() {
    combine<Operation::SBCD, BYTE, PREDECREMENT>(regX(), readOperand<BYTE, PREDECREMENT>(regY()));
    runCycles += IN_MEMORY;
}

template <Mode mode>
void emu68000::nbcd() {
    // The operand is the source and zero the destination, so X is subtracted too: 0x01 with X
    // clear becomes 0x99 and borrows.
    writeOperand<BYTE, mode>(regY(), decimalDifference(peekOperand<BYTE, mode>(regY()), 0));
    runCycles += NBCD.of(mode);
}

void emu68000::addDecimalRows(OpcodeRows& rows) {
    rows.add({"1100 xxx1 0000 0yyy", IN_REGISTERS, FlagClass::DECIMAL}, &emu68000::abcd_dy_dx);
    rows.add({"1100 xxx1 0000 1yyy", IN_MEMORY, FlagClass::DECIMAL}, &emu68000::abcd_ay_ax);
    rows.add({"1000 xxx1 0000 0yyy", IN_REGISTERS, FlagClass::DECIMAL}, &emu68000::sbcd_dn_dn);
    rows.add({"1000 xxx1 0000 1yyy", IN_MEMORY, FlagClass::DECIMAL}, &emu68000::sbcd_an_an);
    rows.addModes({"0100 1000 00ee eeee", NBCD, FlagClass::DECIMAL}, DATA_ALTERABLE,
                  [](auto m) { return &emu68000::nbcd<m>; });
}
