/*
 * Runs single 68000 instructions on the emulated processor and compares registers, flags, program
 * counter and cycle counts with expected values. In the table tests a row puts its words at START
 * together with a fresh register set, executes one step and reads the state back. Shifts are
 * checked against a bit-by-bit model instead of a table, and conditions against a truth table over
 * the sixteen NZVC combinations. The last test runs a whole subroutine up to its STOP and compares
 * the complete record. The calls share one processor, so the order is load, then step, then state.
 */
#include "tests/emulator/cpu68000/machine.h"

namespace cpu68000 {
namespace {

// An instruction from D1 to D0, or on D0 alone.
struct Row {
    const char* name;
    // Opcode followed by its extension words. The length also fixes the expected program counter,
    // so a row must fall through to the next instruction and cannot hold a taken branch.
    Words code;
    uint32_t d0;
    uint32_t d1;
    // Condition flags before the instruction. Rows often set flags that the instruction has to
    // clear or keep, which an all-zero start could not show.
    int flags;
    uint32_t result;
    int resultFlags;
    int cycles;
};

// A new load replaces the whole register set, but memory keeps what earlier rows wrote, so a row
// should depend only on its own words and registers.
class Cpu68000Instructions : public MachineTest {
protected:
    // Returns D0, the flags and the cycles.
    std::tuple<uint32_t, int, int> execute(const Words& code, uint32_t d0, uint32_t d1, int flags) {
        // Supervisor mode with interrupt mask 7 fills the upper byte, and the flags take the low
        // five bits: X | C makes 0x2711, the value that the "move sr" row finds in D0.
        Record record = initial(0x2700 | flags);
        // The registers not listed become zero, so D2 to D7 do not carry over from the previous
        // row.
        record.dataReg = {d0, d1};
        load(code, record);
        const int cycles = step();
        const Record after = state();
        // The mask drops the mode and interrupt bits, so that a row states condition flags alone.
        return {after.dataReg[0], after.sr & ALL_FLAGS, cycles};
    }

    void expectResults(const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            EXPECT_EQ(execute(row.code, row.d0, row.d1, row.flags), std::tuple(row.result, row.resultFlags, row.cycles))
                << row.name;
            // Reads the state left by the execute call above. A two-word instruction must end at
            // START + 4; an extension word that was skipped or read twice shows up here even if D0
            // is right.
            EXPECT_EQ(state().pc, START + 2 * row.code.size()) << row.name;
        }
    }
};

// Byte and word forms must leave the rest of D0 alone: move.b of 0x80 turns 0x12345678 into
// 0x12345680. Bit numbers wrap at 32 for a register and at 8 for other operands, so bit 35 of D0
// and bit 11 of the immediate 8 both mean bit 3. Z reports the bit before the change: bset #39
// sets bit 7 and still gives Z because that bit was 0.
TEST_F(Cpu68000Instructions, MovesAndLogic) {
    expectResults({
        {"move.b", {0x1001}, 0x12345678, 0x180, X | V | C, 0x12345680, X | N, 4},
        {"move.l #0", {0x203C, 0, 0}, 1, 0, N, 0, Z, 12},
        {"moveq #-128", {0x7080}, 0, 0, Z, 0xFFFFFF80, N, 4},
        {"move sr", {0x40C0}, 0x12345678, 0, X | C, 0x12342711, X | C, 6},
        {"exg", {0xC141}, 1, 2, V, 2, V, 6},
        {"swap", {0x4840}, 0x12348678, 0, C, 0x86781234, N, 4},
        {"ext.w", {0x4880}, 0x12345680, 0, 0, 0x1234FF80, N, 4},
        {"ext.l", {0x48C0}, 0x12340000, 0, 0, 0, Z, 4},
        {"clr.w", {0x4240}, 0x12345678, 0, ALL_FLAGS, 0x12340000, X | Z, 4},
        {"not.l", {0x4680}, 0x0F0F0F0F, 0, C, 0xF0F0F0F0, N, 6},
        {"and.l", {0xC081}, 0xF0F0, 0x0F0F, X | V, 0, X | Z, 8},
        {"or.w", {0x8041}, 0x0011, 0x18001, 0, 0x8011, N, 4},
        {"eori.b", {0x0A00, 0xFF0F}, 0x1FF, 0, 0, 0x1F0, N, 8},
        {"tas", {0x4AC0}, 0x100, 0, V, 0x180, Z, 4},
        {"btst bit 35", {0x0300}, 8, 35, ALL_FLAGS, 8, ALL_FLAGS & ~Z, 6},
        {"btst bit 11 of #8", {0x033C, 0x0808}, 0, 11, Z, 0, 0, 8},
        {"bchg", {0x0340}, 0, 31, 0, 0x80000000, Z, 8},
        {"bclr #", {0x0880, 0xFF09}, 0x300, 0, Z, 0x100, 0, 14},
        {"bset #39", {0x08C0, 39}, 0, 0, 0, 0x80, Z, 12},
    });
}

// ADDX, SUBX and NEGX can clear Z but never set it, so that Z covers a whole multi-word number. In
// the addx.b row 0x80 + 0x80 leaves a zero byte, yet Z stays clear as it was before. A quick
// operand field of 0 means 8, which is why 0x5100 takes 0x108 to 0x100.
TEST_F(Cpu68000Instructions, BinaryArithmetic) {
    expectResults({
        {"add.w carry", {0xD041}, 0x1234FFFF, 1, 0, 0x12340000, X | Z | C, 4},
        {"add.l overflow", {0xD081}, 0x7FFFFFFF, 1, X, 0x80000000, N | V, 8},
        {"addx.l keeps Z", {0xD181}, 0xFFFFFFFF, 0, X | Z, 0, X | Z | C, 8},
        {"addx.b never sets Z", {0xD101}, 0x80, 0x80, 0, 0, X | V | C, 4},
        {"subq.b #8", {0x5100}, 0x108, 0, 0, 0x100, Z, 4},
        {"subi.w borrow", {0x0440, 2}, 1, 0, 0, 0xFFFF, X | N | C, 8},
        {"subx.l overflow", {0x9181}, 0x80000000, 1, Z, 0x7FFFFFFF, V, 8},
        {"subx.l borrow from X alone", {0x9181}, 0xFFFFFFFF, 0xFFFFFFFF, X, 0xFFFFFFFF, X | N | C, 8},
        {"cmp.l keeps X", {0xB081}, 1, 2, 0, 1, N | C, 6},
        {"cmpi.b", {0x0C00, 0xFF34}, 0x1234, 0, X, 0x1234, X | Z, 8},
        {"neg.b most negative", {0x4400}, 0x80, 0, 0, 0x80, X | N | V | C, 4},
        {"neg.w zero", {0x4440}, 0, 0, X | C, 0, Z, 4},
        {"negx.l clears Z", {0x4080}, 0, 0, X | Z, 0xFFFFFFFF, X | N | C, 6},
        {"negx.b keeps Z", {0x4000}, 0, 0, Z, 0, Z, 4},
    });
}

// A quotient goes to the low word of D0 and the remainder to the high word: 0x10001 / 2 is 0x8000
// remainder 1, so 0x00018000. A signed remainder takes the sign of the dividend, so -7 / 2 gives
// -3 and -1, packed as 0xFFFFFFFD. If the quotient does not fit in 16 bits, D0 stays and V is set:
// 0x8000 / 1 overflows, while 0x8000 / -1 is -32768 and just fits. A zero divisor is expected to
// put 0 in D0 and go on with the next instruction.
TEST_F(Cpu68000Instructions, MultiplicationAndDivision) {
    expectResults({
        {"mulu", {0xC0C1}, 0x1234FFFF, 0xFFFF, V | C, 0xFFFE0001, N, 70},
        {"muls", {0xC1FC, 0xFFFF}, 0xFFFF, 0, X, 1, X, 74},
        {"divu", {0x80C1}, 0x10001, 2, 0, 0x00018000, N, 140},
        {"divu by zero", {0x80FC, 0}, 0x12345678, 0, X | N | V | C, 0, X | Z, 144},
        {"divu overflow keeps Z", {0x80C1}, 0x10000, 1, Z | C, 0x10000, Z | N | V, 140},
        {"divs -7 / 2", {0x81C1}, 0xFFFFFFF9, 2, 0, 0xFFFFFFFD, N, 158},
        {"divs 7 / -2", {0x81C1}, 7, 0xFFFE, 0, 0x0001FFFD, N, 158},
        {"divs smallest quotient", {0x81C1}, 0x8000, 0xFFFF, 0, 0x8000, N, 158},
        {"divs just too large", {0x81C1}, 0x8000, 1, 0, 0x8000, N | V, 158},
        {"divs -2^31 / -1", {0x81C1}, 0x80000000, 0xFFFF, C, 0x80000000, N | V, 158},
        {"divs by a zero low word", {0x81C1}, 5, 0x10000, N, 0, Z, 158},
    });
}

// Each hexadecimal digit stands for a decimal one. 0x45 + 0x38 + 1 is 0x7E in binary; its low
// digit exceeds 9, so adding 6 gives 0x84. As with ADDX, Z can only be cleared. The rows also fix
// the flags that the processor manual leaves undefined: N and V end clear after ABCD, but SBCD
// keeps them as they were.
TEST_F(Cpu68000Instructions, DecimalArithmetic) {
    expectResults({
        {"abcd 99 + 1", {0xC101}, 0x199, 0x01, N | Z | V, 0x100, X | Z | C, 6},
        {"abcd 45 + 38 + X", {0xC101}, 0x45, 0x38, X | Z, 0x84, 0, 6},
        {"sbcd 0 - 1", {0x8101}, 0x00, 0x01, V, 0x99, X | V | C, 6},
        {"sbcd 42 - 15", {0x8101}, 0x42, 0x15, N | Z, 0x27, N, 6},
        {"nbcd 70", {0x4800}, 0x70, 0, 0, 0x30, X | C, 6},
        {"nbcd 0", {0x4800}, 0x00, 0, Z, 0x00, Z, 6},
        {"nbcd 0 with X", {0x4800}, 0x00, 0, X | Z, 0x99, X | C, 6},
        // With digits above 9 the chip's results differ from these.
        {"abcd 0f + 0f + X", {0xC101}, 0x0F, 0x0F, X, 0x25, 0, 6},
        {"abcd ff + ff", {0xC101}, 0xFF, 0xFF, 0, 0x64, X | C, 6},
        {"sbcd 2f - 0", {0x8101}, 0x2F, 0x00, 0, 0x19, 0, 6},
        {"sbcd f0 - 0", {0x8101}, 0xF0, 0x00, 0, 0x90, X | C, 6},
        {"nbcd 0f", {0x4800}, 0x0F, 0, 0, 0x9B, X | C, 6},
    });
}

// The slow way to shift: one bit at a time. Returns the result and the flags.
std::pair<uint32_t, int> shiftBitByBit(Shift shift, int width, uint32_t value, int count, bool extend) {
    // Sign bit of an operand of this width, for example 0x80 for a byte. The value must arrive
    // already cut to the width, since a right shift would otherwise pull in higher bits.
    const uint32_t top = 1u << (width - 1);
    // Odd members of Shift go left. The test below relies on the same numbering when it puts bit 0
    // of the number into the direction bit of the opcode.
    const bool left = static_cast<int>(shift) & 1;
    const bool throughX = shift == Shift::ROXL || shift == Shift::ROXR;
    const bool rotates = shift == Shift::ROL || shift == Shift::ROR;
    // Matters for a count of 0, when the loop does not run: a rotate through X then copies X to C,
    // and the other shifts clear C.
    bool carry = throughX && extend;
    bool overflow = false;
    for (int i = 0; i < count; ++i) {
        const bool sign = value & top;
        carry = left ? sign : value & 1;
        // The bit that fills the gap is the one just pushed out for a plain rotate, the old X for
        // a rotate through X, the sign for ASR and 0 otherwise. X must still hold its value from
        // the previous step here, so it is updated only at the end of the loop.
        const bool incoming = rotates ? carry : throughX ? extend : shift == Shift::ASR && sign;
        // Going left, the top bit is removed before the shift, so the value never grows beyond its
        // width.
        value = left ? (value & (top - 1)) << 1 | incoming : value >> 1 | (incoming ? top : 0);
        // V stays set once the sign has changed at any step. The byte 0x40 shifted left twice
        // becomes 0x80 and then 0x00; it starts and ends positive, but V must be set.
        overflow |= shift == Shift::ASL && sign != ((value & top) != 0);
        // Plain rotates leave X alone. With a count of 0 this line is not reached, so X survives
        // for every kind of shift.
        if (!rotates) extend = carry;
    }
    return {value, extend * X | (value & top ? N : 0) | (value == 0) * Z | overflow * V | carry * C};
}

TEST_F(Cpu68000Instructions, ShiftsByAnyCountMatchShiftingBitByBit) {
    // Eight kinds of shift in each of three sizes. The remainder selects the kind and the quotient
    // the size: 0 for byte, 1 for word, 2 for long.
    for (int form = 0; form < 8 * 3; ++form) {
        const int shift = form % 8;
        const int size = form / 8;
        // 0xE220 takes the count from D1 and shifts D0. Kind 5 in size 1 adds 0x100 for left, 0x40
        // for word and 0x10 for the type, which makes 0xE370.
        const uint16_t opcode = 0xE220 | (shift & 1) << 8 | size << 6 | (shift >> 1) << 3;
        // Size 0 gives 0xFF, size 1 gives 0xFFFF, and size 2 shifts by 0 and keeps all 32 bits.
        const uint32_t mask = 0xFFFFFFFF >> (32 - (8 << size));
        for (uint32_t value : {0u, 1u, 0xFFFFFFFFu, 0x80008080u, 0x40004040u, 0xC5A3E296u}) {
            // Takes the counts 0 to 64, each with X clear and then set. The processor uses the
            // count modulo 64, so 64 must behave like 0, and counts from 32 to 63 go beyond even a
            // long operand.
            for (int i = 0; i < 2 * 65; ++i) {
                const int count = i / 2;
                const bool extend = i % 2;
                const auto [result, flags] = shiftBitByBit(Shift{shift}, 8 << size, value & mask, count % 64, extend);
                // V and C are set on entry to show that they are computed anew even when nothing
                // is shifted. Bits of D0 outside the operand size must come back unchanged.
                ASSERT_EQ(execute({opcode}, value, count, extend * X | V | C),
                          std::tuple((value & ~mask) | result, flags, (size == 2 ? 8 : 6) + 2 * (count % 64)))
                    << std::hex << opcode << " on " << value << std::dec << " by " << count << ", X " << extend;
            }
        }
    }
}

TEST_F(Cpu68000Instructions, ConditionsHoldForTheRightFlags) {
    // For each even condition, bit f tells whether it holds with the flags NZVC = f. The odd ones are their opposites.
    constexpr std::array TRUTH{0xFFFF, 0x0505, 0x5555, 0x0F0F, 0x3333, 0x00FF, 0xCC33, 0x0C03};
    for (int condition = 0; condition < 16; ++condition) {
        for (int flags = 0; flags < 16; ++flags) {
            // An odd condition inverts the table bit of its even neighbour. For condition 7 with
            // only Z set, bit 4 of 0x0F0F is 0, and 0 != 1 makes the condition hold, as it should
            // for "equal".
            const bool holds = (TRUTH[condition / 2] >> flags & 1) != condition % 2;
            const uint16_t scc = 0x50C0 | condition << 8;
            // Scc writes 0xFF or 0x00 to the low byte only, leaves the flags alone and is expected
            // to cost 4 cycles either way.
            EXPECT_EQ(execute({scc}, 0x1234, 0, flags), std::tuple(holds ? 0x12FFu : 0x1200u, flags, 4))
                << "condition " << condition;
        }
    }
}

TEST_F(Cpu68000Instructions, AddressRegistersChangeWholeAndSetNoFlags) {
    // Word operands are sign-extended and then applied to all 32 bits: 0xFFFF + 0xFFFF8000 wraps
    // to 0x7FFF. With movem.w (a0)+ the final address wins over the word loaded into A0, so two
    // words leave 0xFFFF + 4 = 0x10003.
    for (const auto& [name, code, a0, cycles] : std::vector<std::tuple<const char*, Words, uint32_t, int>>{
             {"addq.w #1", {0x5248}, 0x00010000, 4},
             {"subq.l #8", {0x5188}, 0x0000FFF7, 8},
             {"adda.w #-$8000", {0xD0FC, 0x8000}, 0x00007FFF, 12},
             {"suba.l #$10000", {0x91FC, 1, 0}, 0xFFFFFFFF, 14},
             {"adda.w (a0)+", {0xD0D8}, 0x00010001, 12},
             {"movea.w #-$8000", {0x307C, 0x8000}, 0xFFFF8000, 8},
             {"lea $8000.w", {0x41F8, 0x8000}, 0xFFFF8000, 8},
             {"movem.w (a0)+,d1/a0", {0x4C98, 0x0102}, 0x00010003, 20},
             {"chk (a0)+,d1", {0x4398}, 0x0000FFFF, 0},
         }) {
        Record record = initial();
        // One below a 16-bit carry, so an operation that wrongly stopped at the low word would
        // give a different result.
        record.adrsReg[0] = 0xFFFF;
        load(code, record);
        EXPECT_EQ(step(), cycles) << name;
        EXPECT_EQ(state().adrsReg[0], a0) << name;
        EXPECT_EQ(state().sr, 0x2700) << name;
    }
}

// With Z set, D0 = 0x12340000 and D1 = 2. Most of these counts differ from the chip's on purpose.
TEST_F(Cpu68000Instructions, WhereExecutionGoesOnAndWhatItCosts) {
    // Distances count from START, but a branch displacement counts from the word after the opcode:
    // beq.s with 0x10 ends at 0x12, and beq.w with -16 at -14. The low word of D0 is 0, so dbf d0
    // counts down to -1 and falls through to 4, while dbf d1 goes from 2 to 1 and branches.
    for (const auto& [name, code, distance, cycles] : std::vector<std::tuple<const char*, Words, int, int>>{
             {"beq.s", {0x6710}, 0x12, 10},
             {"bne.s", {0x6610}, 2, 10},
             {"beq.w", {0x6700, 0xFFF0}, -14, 8},
             {"bne.w", {0x6600, 0xFFF0}, 4, 8},
             {"bra.s -1", {0x60FF}, 1, 10},
             {"bra.w 0", {0x6000, 0}, 2, 10},
             {"bsr.s", {0x6110}, 0x12, 20},
             {"bsr.w", {0x6100, 0x0100}, 0x102, 20},
             {"dbeq d1", {0x57C9, 0x20}, 4, 12},
             {"dbf d1", {0x51C9, 0x20}, 0x22, 10},
             {"dbf d0", {0x51C8, 0x20}, 4, 14},
             {"jmp 4(pc,d1.w)", {0x4EFB, 0x1004}, 8, 14},
             {"trapv", {0x4E76}, 2, 4},
             {"reset", {0x4E70}, 2, 132},
             {"illegal", {0x4AFC}, 2, 0},
             {"chk 0(a0,d0.w),d0", {0x41B0}, 4, 0},
             {"chk $0.l,d0", {0x41B9}, 6, 0},
             {"chk #0,d0", {0x41BC}, 4, 0},
             {"sne $0.l", {0x56F9, 0, 0}, 6, 4},
             {"pea 0(pc,d0.w)", {0x487B, 0}, 4, 22},
             {"add.l #0,d0", {0xD0BC, 0, 0}, 6, 14},
             {"ori.l #0,(a0)", {0x0090, 0, 0}, 6, 30},
             {"andi.l #0,(a0)", {0x0290, 0, 0}, 6, 28},
             {"move.b -(a0),-(a1)", {0x1320}, 2, 14},
             {"move.l 0(a0,d0.w),$0.l", {0x23F0, 0, 0, 0}, 8, 34},
             {"movem.w d0-d4,-(a7)", {0x48A7, 0xF800}, 4, 28},
             {"asr.l #8,d0", {0xE080}, 2, 24},
         }) {
        EXPECT_EQ(std::get<2>(execute(code, 0x12340000, 2, Z)), cycles) << name;
        EXPECT_EQ(state().pc, START + distance) << name;
    }
}

TEST_F(Cpu68000Instructions, ASubroutineWithAFrameSumsATable) {
    // The word sum wraps: 100 + 200 + 0xFFFF + 4000 is 69835, and modulo 65536 that is 4299.
    storeWords(0x3000, {100, 200, 0xFFFF, 4000});
    Record record = initial();
    // Distinctive values in D1 and A6, both of which the subroutine overwrites, so the final
    // comparison proves that it restores them.
    record.dataReg[1] = 0xD1D1D1D1;
    record.adrsReg[6] = 0xA6A6A6A6;
    // The argument lands at 0x7FFC, the return address at 0x7FF8 and the old A6 at 0x7FF4, where
    // the new A6 points. So 8(a6) is the argument.
    load(
        {
            0x4878, 0x3000,  //        pea $3000
            0x6104,          //        bsr.s sum
            0x4E72, 0x2700,  //        stop #$2700
            0x4E56, 0xFFFC,  // sum:   link a6,#-4
            0x48E7, 0x4080,  //        movem.l d1/a0,-(a7)
            0x206E, 0x0008,  //        movea.l 8(a6),a0
            0x7203,          //        moveq #3,d1
            0xD058,          // next:  add.w (a0)+,d0
            0x51C9, 0xFFFC,  //        dbf d1,next
            0x4CDF, 0x0102,  //        movem.l (a7)+,d1/a0
            0x4E5E,          //        unlk a6
            0x4E75,          //        rts
        },
        record);
    // The terms follow the order of execution: four additions of 8, three taken dbf of 10 and a
    // last one of 14. STOP ends the run at 234 cycles, far below the budget.
    EXPECT_EQ(cpu.execCode(1000), 18 + 20 + 16 + 24 + 16 + 4 + 4 * 8 + 3 * 10 + 14 + 28 + 12 + 16 + 4);

    record.dataReg[0] = 4299;
    // The caller never removes the argument of pea, so A7 ends 4 lower. The supervisor stack
    // pointer in the record has to agree with A7.
    record.ssp = record.adrsReg[7] -= 4;
    // The address after the 4 bytes of pea, 2 of bsr and 4 of stop.
    record.pc = START + 10;
    record.runState = Record::STOPPED;
    EXPECT_EQ(state(), record);
}

}  // namespace
}  // namespace cpu68000
