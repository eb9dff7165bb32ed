// The eight shifts and rotations. They are computed in 64 bits, where every count from 0 to 63 is an ordinary one.

#include "emulator/cpu68000/alu.h"
#include "emulator/cpu68000/opcode_rows.h"

using namespace cpu68000;
using enum Shift;

namespace {

constexpr Timing IN_REGISTER{Cycles{6, 8}};
constexpr int CYCLES_PER_BIT = 2;
constexpr Timing IN_MEMORY = Timing::plusAddressing(8);

constexpr uint32_t COUNT_MASK = 63;

// The lowest bit of the enum value is the direction and the bits above it are the kind; patternOf
// relies on the same layout.
constexpr bool goesLeft(Shift shift) { return static_cast<int>(shift) & 1; }

// Leaves rubbish above the lowest `width` bits.
template <Shift shift, int width>
constexpr uint64_t rotate(uint64_t bits, unsigned count) {
    // The bits from width up must be clear on entry, or the right shift would bring them into the
    // result. Turning 8 bits right by 3 becomes left by 5: 0x01 gives 0x20.
    const unsigned left = goesLeft(shift) ? count % width : width - count % width;
    return bits << left | bits >> (width - left);
}

struct Shifted {
    uint64_t bits;
    bool carry;
};

template <Shift shift, Size size>
constexpr Shifted shifted(uint32_t value, unsigned count, bool extend) {
    constexpr int WIDTH = bitsIn(size);
    if constexpr (shift == ASL || shift == LSL) {
        // The last bit shifted out lands just above the operand: byte 0x81 by 1 gives 0x102, so
        // carry is set and 0x02 remains.
        const uint64_t bits = uint64_t{value} << count;
        return {bits, (bits >> WIDTH & 1) != 0};
    } else if constexpr (shift == ASR || shift == LSR) {
        // A spare bit below the operand catches the last one shifted out.
        const int64_t extended = shift == ASR ? int64_t{signExtend<size>(value)} : int64_t{value};
        const uint64_t bits = (extended * 2) >> count;
        return {bits >> 1, (bits & 1) != 0};
    } else if constexpr (shift == ROXL || shift == ROXR) {
        // X joins the operand as its top bit, so a byte turns in a ring of 9 bits, and the carry
        // is whatever ends up in X's place. With count 0 that is the old X.
        const uint64_t bits = rotate<shift, WIDTH + 1>(uint64_t{extend} << WIDTH | value, count);
        return {bits, (bits >> WIDTH & 1) != 0};
    } else {
        const uint64_t bits = rotate<shift, WIDTH>(value, count);
        // The bit last carried round sits at the end where it came in. Count 8 leaves a byte
        // unchanged but still takes carry from that bit; count 0 clears carry.
        return {bits, count != 0 && (bits >> (shift == ROL ? 0 : WIDTH - 1) & 1)};
    }
}

Pattern patternOf(Shift shift, Pattern pattern) {
    return pattern.with('t', static_cast<int>(shift) >> 1).with('d', goesLeft(shift));
}

}  // namespace

template <Shift shift, Size size, Mode mode>
inline void emu68000::shiftOperand(int count) {
    const uint32_t value = peekOperand<size, mode>(regY());
    const Shifted outcome = shifted<shift, size>(value, count, flagX);
    const uint32_t result = logicResult<size>(truncate<size>(outcome.bits));

    // Assigned after logicResult, which sets flags of its own, so that the carry of the shift is
    // the one that stays.
    flagC = outcome.carry;
    if (shift != ROL && shift != ROR && count != 0) flagX = flagC;
    // The sign changed at some point exactly if shifting back does not restore the operand.
    if (shift == ASL) flagV = int64_t{signExtend<size>(result)} >> count != signExtend<size>(value);
    writeOperand<size, mode>(regY(), result);
}

template <Shift shift, Size size>
void emu68000::shift_imm_dn() {
    const int count = quickValue();
    shiftOperand<shift, size, Mode::DATA_REGISTER>(count);
    runCycles += IN_REGISTER.of(size) + count * CYCLES_PER_BIT;
}

template <Shift shift, Size size>
void emu68000::shift_dx_dn() {
    // A count of 64 acts as 0, while 40 on a word is charged in full: 6 + 40 * 2 = 86 cycles.
    const int count = dataReg(regX()) & COUNT_MASK;
    shiftOperand<shift, size, Mode::DATA_REGISTER>(count);
    runCycles += IN_REGISTER.of(size) + count * CYCLES_PER_BIT;
}

template <Shift shift, Mode mode>
void emu68000::shift_w_ea() {
    shiftOperand<shift, Size::WORD, mode>(1);
    runCycles += IN_MEMORY.of(mode);
}

void emu68000::addShiftRows(OpcodeRows& rows) {
    // The rows hold the base time only; the register handlers add the cycles per bit when they
    // run.
    between<ASR, ROL>().forEach([&]<class S>(S shift) {
        rows.addSizes({patternOf(shift, "1110 xxxd ss0t tyyy"), IN_REGISTER, FlagClass::SHIFT}, ALL_SIZES,
                      [](auto s) { return &emu68000::shift_imm_dn<S::value, s>; });
        rows.addSizes({patternOf(shift, "1110 xxxd ss1t tyyy"), IN_REGISTER, FlagClass::SHIFT}, ALL_SIZES,
                      [](auto s) { return &emu68000::shift_dx_dn<S::value, s>; });
        rows.addModes({patternOf(shift, "1110 0ttd 11ee eeee"), IN_MEMORY, FlagClass::SHIFT}, MEMORY_ALTERABLE,
                      [](auto m) { return &emu68000::shift_w_ea<S::value, m>; });
    });
}
