// Results and flags over whole ranges of operands, against plain integer arithmetic.
#include <bitset>

#include "tests/emulator/z80/z80_fixture.h"

namespace {

using Z80Arithmetic = Z80Test;

// The result above its flags, which for a byte is what AF holds.
int expectedSum(int bits, int left, int sign, int right, int carry) {
    const int range = 1 << bits;
    // Half carry is the carry out of this low part: 4 bits of a byte, 12 of a word.
    const int lowRange = range / 16;
    const auto asSigned = [&](int value) { return value >= range / 2 ? value - range : value; };
    const int whole = left + sign * (right + carry);
    const int low = left % lowRange + sign * (right % lowRange + carry);
    // The sum can go down to -range, as for 0 - 0xFF - 1, so adding range first keeps the
    // remainder from being negative.
    const int result = (whole + range) % range;
    // The exact signed sum differs from the result read as signed just when it does not fit: 0x7F
    // + 1 is 128, but 0x80 reads as -128.
    const bool overflow = asSigned(left) + sign * (asSigned(right) + carry) != asSigned(result);
    return result << 8 | FLAG_S * (asSigned(result) < 0) | FLAG_Z * (result == 0) |
           FLAG_H * (low < 0 || low >= lowRange) | FLAG_PV * overflow | FLAG_N * (sign < 0) |
           FLAG_C * (whole != result);
}

int expectedLogic(int result) {
    // FLAG_S is bit 7, so it can be copied straight from the result. P/V is set for an even number
    // of ones.
    return result << 8 | (result & FLAG_S) | FLAG_Z * (result == 0) |
           FLAG_PV * (std::bitset<8>(result).count() % 2 == 0);
}

TEST_F(Z80Arithmetic, ByteOperationsHoldForAllOperandPairs) {
    for (int operation = 0; operation < 8; ++operation) {
        start({static_cast<uint8_t>(0x80 + 8 * operation)});  // On B.
        for (int operands = 0; operands < 0x20000; ++operands) {
            const int a = operands & 0xFF, b = operands >> 8 & 0xFF, carry = operands >> 16;
            const int difference = expectedSum(8, a, -1, b, 0);
            // In opcode order: ADD, ADC, SUB, SBC, AND, XOR, OR and CP. CP takes its flags from
            // the subtraction but leaves A as it was.
            const std::array expected{
                expectedSum(8, a, 1, b, 0),
                expectedSum(8, a, 1, b, carry),
                difference,
                expectedSum(8, a, -1, b, carry),
                expectedLogic(a & b) | FLAG_H,
                expectedLogic(a ^ b),
                expectedLogic(a | b),
                int{pair(a, difference)},
            };
            // Carry goes in with the other flags set too, so one that an operation fails to clear
            // is noticed. Assigning reg is enough to run the opcode again without another start().
            reg = {.af = pair(a, 0xFF * carry), .bc = pair(b, 0)};
            Z80_ONE();
            ASSERT_EQ(reg.af, expected[operation]) << operation << " on " << a << ", " << b << ", carry " << carry;
        }
    }
}

TEST_F(Z80Arithmetic, IncrementAndDecrementKeepCarryAndNegationSubtractsFromZero) {
    for (int a = 0; a < 256; ++a) {
        for (int f : {0x00, 0xFF}) {
            step({0x3C}, {.af = pair(a, f)});
            // expectedSum() reports a carry out, as for 0xFF + 1, but INC has to pass on the one
            // it was given.
            ASSERT_EQ(reg.af, (expectedSum(8, a, 1, 1, 0) & ~FLAG_C) | (f & FLAG_C)) << "INC " << a;
            step({0x3D}, {.af = pair(a, f)});
            ASSERT_EQ(reg.af, (expectedSum(8, a, -1, 1, 0) & ~FLAG_C) | (f & FLAG_C)) << "DEC " << a;
            step({0xED, 0x44}, {.af = pair(a, f)});
            ASSERT_EQ(reg.af, expectedSum(8, 0, -1, a, 0)) << "NEG " << a;
        }
    }
}

TEST_F(Z80Arithmetic, WordOperationsHoldAtEveryCarryBoundary) {
    constexpr std::array<uint16_t, 11> EDGES{0, 1, 0xFF, 0x100, 0x800, 0xFFF, 0x1000, 0x7FFF, 0x8000, 0x8001, 0xFFFF};
    const auto hlAndFlags = [&] { return reg.hl << 8 | (reg.af & 0xFF); };
    for (uint16_t hl : EDGES) {
        for (uint16_t de : EDGES) {
            for (uint16_t f : {0x00, 0xFF}) {
                SCOPED_TRACE(testing::Message() << std::hex << hl << ' ' << de << ' ' << f);
                // ADD HL leaves these as they were, while ADC HL and SBC HL below set them from
                // the 16-bit result.
                constexpr int KEPT_BY_ADD = FLAG_S | FLAG_Z | FLAG_PV;
                step({0x19}, {.af = f, .de = de, .hl = hl});
                ASSERT_EQ(hlAndFlags(), (expectedSum(16, hl, 1, de, 0) & ~KEPT_BY_ADD) | (f & KEPT_BY_ADD));
                step({0xED, 0x5A}, {.af = f, .de = de, .hl = hl});
                ASSERT_EQ(hlAndFlags(), expectedSum(16, hl, 1, de, f & 1));
                step({0xED, 0x52}, {.af = f, .de = de, .hl = hl});
                ASSERT_EQ(hlAndFlags(), expectedSum(16, hl, -1, de, f & 1));
            }
        }
    }
}

TEST_F(Z80Arithmetic, ShiftsHoldForAllValues) {
    for (int operands = 0; operands < 0x200; ++operands) {
        const int a = operands & 0xFF, carry = operands >> 8;
        const int top = a / 128, bottom = a % 2, left = a * 2 % 256, right = a / 2;
        // In opcode order: RLC, RRC, RL, RR, SLA, SRA, the left shift that brings in a 1, and SRL.
        // For 0x81 RLC gives 2 + 1 = 3 and RRC 64 + 128 = 0xC0.
        const std::array results{left + top, right + 128 * bottom, left + carry, right + 128 * carry,
                                 left,       right + 128 * top,    left + 1,     right};
        for (int shift = 0; shift < 8; ++shift) {
            const auto opcode = static_cast<uint8_t>(8 * shift + 7);
            // Even numbers shift left and push out bit 7, odd ones shift right and push out bit 0.
            const int carryOut = shift % 2 == 0 ? top : bottom;
            const Z80Registers before{.af = pair(a, 0xFF * carry)};
            step({0xCB, opcode}, before);
            ASSERT_EQ(reg.af, expectedLogic(results[shift]) | carryOut) << "shift " << shift << " of " << operands;
            // The one-byte forms exist for the four rotations alone.
            if (shift >= 4) continue;

            // The short forms on A keep S, Z and P/V, and the circular ones bits 3 and 5 as well.
            step({opcode}, before);
            ASSERT_EQ(reg.af, pair(results[shift], (before.af & (shift < 2 ? 0xEC : 0xC4)) | carryOut)) << shift;
        }
    }
}

TEST_F(Z80Arithmetic, SingleBitsAreTestedClearedAndSet) {
    for (int bit = 0; bit < 8; ++bit) {
        const int mask = 1 << bit;
        const auto onA = [&](int base, int a, int f) {
            step({0xCB, static_cast<uint8_t>(base + 8 * bit)}, {.af = pair(a, f)});
            return reg.af;
        };
        EXPECT_EQ(onA(0x47, ~mask, 0xFF), pair(~mask, FLAG_Z | FLAG_H | FLAG_C)) << bit;
        // Bit 7 of A is set in each round, yet S may appear only when bit 7 is the one tested.
        EXPECT_EQ(onA(0x47, 0x80 | mask, 0), pair(0x80 | mask, bit == 7 ? FLAG_S | FLAG_H : FLAG_H)) << bit;
        // RES and SET touch no flags, so F goes in full here and empty below to show a change
        // either way.
        EXPECT_EQ(onA(0x87, 0xFF, 0xFF), pair(~mask, 0xFF)) << bit;
        EXPECT_EQ(onA(0xC7, 0x00, 0x00), pair(mask, 0x00)) << bit;
    }
}

TEST_F(Z80Arithmetic, DecimalAdjustCorrectsAllButTheSumsFromFaUp) {
    const auto decimal = [](int value) { return value / 10 * 16 + value % 10; };
    for (int operands = 0; operands < 20000; ++operands) {
        const int a = operands % 100, b = operands / 100 % 100;
        const bool subtract = operands >= 10000;
        step({static_cast<uint8_t>(subtract ? 0x90 : 0x80), 0x27},
             {.af = pair(decimal(a), 0), .bc = pair(decimal(b), 0)});
        // step() has run just the addition or subtraction, so A is read here before DAA corrects
        // it.
        const int binary = reg.af >> 8;
        Z80_ONE();

        const int whole = subtract ? a - b : a + b;
        const bool wraps = !subtract && binary >= 0xFA;
        // A borrow wraps within two digits: 3 - 5 gives -2, so 98 with carry set.
        const int expected = wraps ? pair(binary + 6, 0) : pair(decimal((whole + 100) % 100), whole < 0 || whole > 99);
        ASSERT_EQ(reg.af & (0xFF00 | FLAG_C), expected) << a << (subtract ? " - " : " + ") << b;
    }
}

}  // namespace
