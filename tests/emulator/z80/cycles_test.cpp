// What every entry of the seven tables costs.
#include <map>

#include "tests/emulator/z80/z80_fixture.h"

namespace {

using Z80Cycles = Z80Test;

// With every flag clear and B about to reach 0. The prefixes are given as 0.
constexpr std::array<int, 256> MAIN_CYCLES{
    4,  10, 7,  6,  4,  4,  7,  4,  4,  11, 7,  6,  4,  4,  7, 4,   // 00
    8,  10, 7,  6,  4,  4,  7,  4,  12, 11, 7,  6,  4,  4,  7, 4,   // 10
    12, 10, 16, 6,  4,  4,  7,  4,  7,  11, 16, 6,  4,  4,  7, 4,   // 20
    12, 10, 13, 6,  11, 11, 10, 4,  7,  11, 13, 6,  4,  4,  7, 4,   // 30
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,   // 40
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,   // 50
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,   // 60
    7,  7,  7,  7,  7,  7,  4,  7,  4,  4,  4,  4,  4,  4,  7, 4,   // 70
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,   // 80
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,   // 90
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,   // A0
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,   // B0
    11, 10, 10, 10, 17, 11, 7,  11, 5,  10, 10, 0,  10, 17, 7, 11,  // C0
    11, 10, 10, 11, 17, 11, 7,  11, 5,  4,  10, 11, 10, 0,  7, 11,  // D0
    11, 10, 10, 19, 17, 11, 7,  11, 5,  4,  10, 4,  10, 0,  7, 11,  // E0
    11, 10, 10, 4,  17, 11, 7,  11, 5,  6,  10, 4,  10, 0,  7, 11,  // F0
};

using OpcodesByCycles = std::map<int, Bytes>;

int cyclesOf(const OpcodesByCycles& table, uint8_t opcode, int otherwise) {
    for (const auto& [cycles, opcodes] : table)
        if (std::count(opcodes.begin(), opcodes.end(), opcode)) return cycles;
    return otherwise;
}

Bytes everyByte() {
    Bytes bytes;
    for (int byte = 0; byte < 256; ++byte) bytes.push_back(byte);
    return bytes;
}

TEST_F(Z80Cycles, MainTable) {
    for (uint8_t opcode : everyByte()) {
        if (MAIN_CYCLES[opcode] == 0) continue;
        EXPECT_EQ(step({opcode}, {.bc = 0x0100}), MAIN_CYCLES[opcode]) << +opcode;
    }
}

TEST_F(Z80Cycles, BitTables) {
    for (uint8_t opcode : everyByte()) {
        SCOPED_TRACE(+opcode);
        const bool isShift = opcode < 0x40, isTest = opcode / 0x40 == 1;
        const bool inMemory = opcode % 8 == 6, inHalf = opcode % 8 == 4 || opcode % 8 == 5;
        EXPECT_EQ(step({0xCB, opcode}), !inMemory ? 8 : isTest ? 12 : 15);

        const int indexed = inMemory ? (isTest ? 20 : 23) : inHalf ? (isShift ? 9 : 13) : 8;
        for (uint8_t prefix : {0xDD, 0xFD}) {
            EXPECT_EQ(step({prefix, 0xCB, 0x40, opcode}), indexed);
            EXPECT_EQ(reg.pc, 4);
            EXPECT_EQ(reg.r, 2);
        }
    }
}

TEST_F(Z80Cycles, IndexTables) {
    const OpcodesByCycles table{
        {8, {0xE9}},
        {9, {0x24, 0x25, 0x26, 0x2C, 0x2D, 0x2E, 0x44, 0x45, 0x4C, 0x4D, 0x54, 0x55, 0x5C, 0x5D, 0x7C, 0x7D,
             0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6F, 0x84, 0x85,
             0x8C, 0x8D, 0x94, 0x95, 0x9C, 0x9D, 0xA4, 0xA5, 0xAC, 0xAD, 0xB4, 0xB5, 0xBC, 0xBD}},
        {10, {0x23, 0x2B, 0xF9}},
        {14, {0x21, 0xE1}},
        {15, {0x09, 0x19, 0x29, 0x39, 0xE5}},
        {19, {0x36, 0x46, 0x4E, 0x56, 0x5E, 0x66, 0x6E, 0x7E, 0x70, 0x71, 0x72, 0x73,
              0x74, 0x75, 0x77, 0x86, 0x8E, 0x96, 0x9E, 0xA6, 0xAE, 0xB6, 0xBE}},
        {20, {0x22, 0x2A}},
        {23, {0x34, 0x35, 0xE3}},
    };
    for (uint8_t prefix : {0xDD, 0xFD}) {
        for (uint8_t opcode : everyByte()) {
            if (opcode == 0xCB) continue;
            const int cycles = cyclesOf(table, opcode, 4);
            EXPECT_EQ(step({prefix, opcode}), cycles) << +opcode;
            if (cycles != 4) continue;
            EXPECT_EQ(reg, (Z80Registers{.pc = 1, .r = 2})) << "only the prefix of " << +opcode << " is consumed";
        }
    }
}

TEST_F(Z80Cycles, ExtendedTable) {
    const OpcodesByCycles table{
        {9, {0x47, 0x4F, 0x57, 0x5F}},
        {11, {0x78, 0x79}},
        {12, {0x40, 0x48, 0x50, 0x58, 0x60, 0x68, 0x41, 0x49, 0x51, 0x59, 0x61, 0x69}},
        {14, {0x45, 0x55, 0x65, 0x75, 0x4D, 0x5D, 0x6D, 0x7D}},
        {15, {0x42, 0x52, 0x62, 0x72, 0x4A, 0x5A, 0x6A, 0x7A}},
        {16, {0x63, 0x6B, 0xA0, 0xA1, 0xA2, 0xA3, 0xA8, 0xA9, 0xAA, 0xAB}},
        {18, {0x67, 0x6F}},
        {20, {0x43, 0x53, 0x73, 0x4B, 0x5B, 0x7B}},
        {21, {0xB0, 0xB1, 0xB2, 0xB3, 0xB8, 0xB9, 0xBA, 0xBB}},
    };
    for (uint8_t opcode : everyByte()) EXPECT_EQ(step({0xED, opcode}), cyclesOf(table, opcode, 8)) << +opcode;
}

TEST_F(Z80Cycles, ConditionsChooseThePathAndItsCost) {
    constexpr std::array TESTED{FLAG_Z, FLAG_C, FLAG_PV, FLAG_S};
    bus.memory[0x8000] = 0x40;
    for (int condition = 0; condition < 8; ++condition) {
        for (bool taken : {false, true}) {
            SCOPED_TRACE(testing::Message() << "condition " << condition << " taken " << taken);
            const uint8_t flag = TESTED[condition / 2];
            const Z80Registers before{.af = pair(0, taken == (condition % 2 == 1) ? flag : ~flag), .sp = 0x8000};
            const auto expectPath = [&](int base, uint8_t operand, int length, int ifTaken, int ifNot) {
                EXPECT_EQ(step({static_cast<uint8_t>(base + 8 * condition), operand, 0}, before),
                          taken ? ifTaken : ifNot);
                EXPECT_EQ(reg.pc, taken ? 0x40 : length) << base;
            };
            expectPath(0xC0, 0, 1, 11, 5);
            expectPath(0xC2, 0x40, 3, 10, 10);
            expectPath(0xC4, 0x40, 3, 17, 10);
            if (condition < 4) expectPath(0x20, 0x3E, 2, 12, 7);
        }
    }
    EXPECT_EQ(step({0x10, 0xFE}, {.bc = 0x0200}), 13);
    EXPECT_EQ(step({0xED, 0xB0}, {.bc = 1}), 16);
}

}  // namespace
