// What each instruction does to the registers, and what it asks of the bus.
#include "tests/emulator/z80/z80_fixture.h"

namespace {

struct Case {
    const char* name;
    Bytes code;
    Z80Registers before;
    Z80Registers after;
    const char* accesses = "";
};

class Z80Instructions : public Z80Test {
protected:
    // Each case finds the word 0x1281 at 0x8000.
    void check(const std::vector<Case>& cases) {
        for (const Case& row : cases) {
            bus.memory[0x8000] = 0x81;
            bus.memory[0x8001] = 0x12;
            step(row.code, row.before);
            EXPECT_EQ(registersWithoutR(), row.after) << row.name;
            EXPECT_EQ(bus.accesses, row.accesses) << row.name;
        }
    }
};

TEST_F(Z80Instructions, LoadsReachEveryPairOfPlaces) {
    const auto places = [&] {
        return std::array<int, 8>{reg.bc >> 8, reg.bc & 0xFF, reg.de >> 8,        reg.de & 0xFF,
                                  reg.hl >> 8, reg.hl & 0xFF, bus.memory[0x8586], reg.af >> 8};
    };
    constexpr int IMMEDIATE = 8;
    for (int to = 0; to < 8; ++to) {
        for (int from = 0; from <= IMMEDIATE; ++from) {
            if (to == 6 && from == 6) continue;
            bus.memory[0x8586] = 0x87;
            const auto opcode = static_cast<uint8_t>(8 * to + (from == IMMEDIATE ? 0x06 : 0x40 + from));
            start({opcode, 0x99}, {.af = 0x88FF, .bc = 0x8182, .de = 0x8384, .hl = 0x8586});
            auto expected = places();
            expected[to] = from == IMMEDIATE ? 0x99 : expected[from];
            Z80_ONE();
            EXPECT_EQ(places(), expected) << +opcode;
            EXPECT_EQ(reg.af & 0xFF, 0xFF) << +opcode;
        }
    }
}

TEST_F(Z80Instructions, MoveData) {
    check({
        {"LD A,(BC)", {0x0A}, {.bc = 0x8000}, {.af = 0x8100, .bc = 0x8000, .pc = 1}, "r8000"},
        {"LD (DE),A", {0x12}, {.af = 0x4200, .de = 0x9000}, {.af = 0x4200, .de = 0x9000, .pc = 1}, "w9000=42"},
        {"LD A,(nn)", {0x3A, 0x01, 0x80}, {}, {.af = 0x1200, .pc = 3}, "r8001"},
        {"LD (nn),A", {0x32, 0x01, 0x90}, {.af = 0x4200}, {.af = 0x4200, .pc = 3}, "w9001=42"},
        {"LD SP,nn", {0x31, 0x34, 0x12}, {}, {.pc = 3, .sp = 0x1234}},
        {"LD HL,(nn)", {0x2A, 0x00, 0x80}, {}, {.hl = 0x1281, .pc = 3}, "R8000"},
        {"LD DE,(nn)", {0xED, 0x5B, 0x00, 0x80}, {}, {.de = 0x1281, .pc = 4}, "R8000"},
        {"LD (nn),HL", {0x22, 0x00, 0x90}, {.hl = 0x1234}, {.hl = 0x1234, .pc = 3}, "W9000=1234"},
        {"LD (nn),SP", {0xED, 0x73, 0x00, 0x90}, {.sp = 0x1234}, {.pc = 4, .sp = 0x1234}, "W9000=1234"},
        {"LD SP,HL", {0xF9}, {.hl = 0x1234}, {.hl = 0x1234, .pc = 1, .sp = 0x1234}},
        {"PUSH AF", {0xF5}, {.af = 0x12FF}, {.af = 0x12FF, .pc = 1, .sp = 0xFFFE}, "WFFFE=12FF"},
        {"POP BC", {0xC1}, {.sp = 0x8000}, {.bc = 0x1281, .pc = 1, .sp = 0x8002}, "R8000"},
        {"EX AF,AF'", {0x08}, {.af = 0x12FF, .altAf = 0x3428}, {.af = 0x3428, .altAf = 0x12FF, .pc = 1}},
        {"EXX", {0xD9}, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 6, 7, 8, 5, 2, 3, 4, 1}},
        {"EX DE,HL", {0xEB}, {.de = 1, .hl = 2}, {.de = 2, .hl = 1, .pc = 1}},
        {"EX (SP),HL", {0xE3}, {.hl = 7, .sp = 0x8000}, {.hl = 0x1281, .pc = 1, .sp = 0x8000}, "R8000 W8000=0007"},
        {"LD I,A", {0xED, 0x47}, {.af = 0x9200}, {.af = 0x9200, .pc = 2, .i = 0x92}},
        {"LD A,I", {0xED, 0x57}, {.i = 0x80, .iff2 = 1}, {.af = 0x8084, .pc = 2, .i = 0x80, .iff2 = 1}},
        {"LD A,R", {0xED, 0x5F}, {.af = 0x12FF, .r = 0x1FE, .iff1 = 1}, {.af = 0x0041, .pc = 2, .iff1 = 1}},
    });
}

TEST_F(Z80Instructions, Compute) {
    check({
        {"SUB n", {0xD6, 0x01}, {.af = 0x1000}, {.af = 0x0F12, .pc = 2}},
        {"XOR (HL)", {0xAE}, {.af = 0x8000, .hl = 0x8000}, {.af = 0x0100, .hl = 0x8000, .pc = 1}, "r8000"},
        {"DEC (HL)", {0x35}, {.hl = 0x8000}, {.af = 0x0082, .hl = 0x8000, .pc = 1}, "r8000 w8000=80"},
        {"INC BC", {0x03}, {.bc = 0xFFFF}, {.pc = 1}},
        {"DEC SP", {0x3B}, {}, {.pc = 1, .sp = 0xFFFF}},
        {"CPL", {0x2F}, {.af = 0x0FED}, {.af = 0xF0FF, .pc = 1}},
        {"SCF", {0x37}, {.af = 0x00FE}, {.af = 0x00C5, .pc = 1}},
        {"CCF with carry", {0x3F}, {.af = 0x00EF}, {.af = 0x00D4, .pc = 1}},
        {"CCF without", {0x3F}, {.af = 0x0010}, {.af = 0x0001, .pc = 1}},
        {"DAA sets H when it corrects", {0x27}, {.af = 0x3C28}, {.af = 0x4214, .pc = 1}},
        {"DAA of no decimal result", {0x27}, {.af = 0x9A02}, {.af = 0x9492, .pc = 1}},
        {"SRA (HL)", {0xCB, 0x2E}, {.hl = 0x8000}, {.af = 0x0085, .hl = 0x8000, .pc = 2}, "r8000 w8000=C0"},
        {"RRD", {0xED, 0x67}, {0x34FF, 0, 0, 0x8001}, {.af = 0x3201, .hl = 0x8001, .pc = 2}, "r8001 w8001=41"},
        {"RLD", {0xED, 0x6F}, {0x8400, 0, 0, 0x8001}, {.af = 0x8184, .hl = 0x8001, .pc = 2}, "r8001 w8001=24"},
    });
}

TEST_F(Z80Instructions, ControlTheProgram) {
    check({
        {"JR backwards through 0", {0x18, 0xFC}, {}, {.pc = 0xFFFE}},
        {"DJNZ from 0", {0x10, 0x10}, {}, {.bc = 0xFF00, .pc = 0x12}},
        {"DJNZ to 0", {0x10, 0x10}, {.bc = 0x0100}, {.pc = 2}},
        {"JP", {0xC3, 0x34, 0x12}, {}, {.pc = 0x1234}},
        {"JP (HL)", {0xE9}, {.hl = 0x1234}, {.hl = 0x1234, .pc = 0x1234}},
        {"CALL", {0xCD, 0x34, 0x12}, {.sp = 0x9002}, {.pc = 0x1234, .sp = 0x9000}, "W9000=0003"},
        {"RST 28", {0xEF}, {.sp = 0x9002}, {.pc = 0x28, .sp = 0x9000}, "W9000=0001"},
        {"RET", {0xC9}, {.sp = 0x8000}, {.pc = 0x1281, .sp = 0x8002}, "R8000"},
        {"RETI", {0xED, 0x4D}, {.sp = 0x8000, .iff2 = 1}, {.pc = 0x1281, .sp = 0x8002, .iff2 = 1}, "R8000"},
        {"RETN", {0xED, 0x45}, {.sp = 0x8000, .iff2 = 1}, {.pc = 0x1281, .sp = 0x8002, .iff1 = 1, .iff2 = 1}, "R8000"},
        {"DI", {0xF3}, {.iff1 = 1, .iff2 = 1}, {.pc = 1}},
        {"EI", {0xFB}, {}, {.pc = 1, .iff1 = 1, .iff2 = 1}},
        {"IM 0", {0xED, 0x6E}, {.interruptMode = 1}, {.pc = 2}},
        {"IM 1", {0xED, 0x76}, {}, {.pc = 2, .interruptMode = 1}},
        {"IM 2", {0xED, 0x5E}, {}, {.pc = 2, .interruptMode = 2}},
        {"ED 70 is unused", {0xED, 0x70}, {}, {.pc = 2}},
        {"ED A4 is unused", {0xED, 0xA4}, {}, {.pc = 2}},
    });
}

TEST_F(Z80Instructions, UseOneBytePortNumbers) {
    check({
        {"IN A,(n)", {0xDB, 0x10}, {.af = 0x12FF}, {.af = 0x5AFF, .pc = 2}, "in10"},
        {"OUT (n),A", {0xD3, 0x01}, {.af = 0x1200}, {.af = 0x1200, .pc = 2}, "out01=12"},
        {"IN B,(C) reads no port", {0xED, 0x40}, {.af = 0x00BB, .bc = 0x1234}, {.af = 0x0045, .bc = 0x0034, .pc = 2}},
        {"OUT (C),B", {0xED, 0x41}, {.bc = 0x1234}, {.bc = 0x1234, .pc = 2}, "out34=12"},
    });
}

// The registers are AF, BC, DE and HL. A form that has more to do leaves PC at 0.
TEST_F(Z80Instructions, WorkThroughBlocks) {
    const auto done = [](uint16_t af, uint16_t bc, uint16_t de, uint16_t hl) {
        return Z80Registers{.af = af, .bc = bc, .de = de, .hl = hl, .pc = 2};
    };
    check({
        {"LDI", {0xED, 0xA0}, {0, 2, 0x9000, 0x8000}, done(0x04, 1, 0x9001, 0x8001), "r8000 w9000=81"},
        {"LDDR", {0xED, 0xB8}, {0, 2, 0x9000, 0x8000}, {0x04, 1, 0x8FFF, 0x7FFF}, "r8000 w9000=81"},
        {"LDIR ends", {0xED, 0xB0}, {0xFF, 1, 0x9000, 0x8000}, done(0xC1, 0, 0x9001, 0x8001), "r8000 w9000=81"},
        {"CPD", {0xED, 0xA9}, {0x1000, 2, 0, 0x8000}, done(0x1096, 1, 0, 0x7FFF), "r8000"},
        {"CPIR", {0xED, 0xB1}, {0x8229, 2, 0, 0x8000}, {0x8207, 1, 0, 0x8001}, "r8000"},
        {"CPIR finds", {0xED, 0xB1}, {0x8100, 2, 0, 0x8000}, done(0x8146, 1, 0, 0x8001), "r8000"},
        {"CPIR ends", {0xED, 0xB1}, {0x8200, 1, 0, 0x8000}, done(0x8202, 0, 0, 0x8001), "r8000"},
        {"INIR", {0xED, 0xB2}, {0xFD, 0x0207, 0, 0x9000}, {0x97, 0x0107, 0, 0x9001}, "in07 w9000=5A"},
        {"IND", {0xED, 0xAA}, {0, 0x0107, 0, 0x9000}, done(0x42, 0x0007, 0, 0x8FFF), "in07 w9000=5A"},
        {"OTDR", {0xED, 0xBB}, {0, 0x0207, 0, 0x8000}, {0x02, 0x0107, 0, 0x7FFF}, "r8000 out07=81"},
        {"OTIR ends", {0xED, 0xB3}, {0, 0x0107, 0, 0x8000}, done(0x42, 0x0007, 0, 0x8001), "r8000 out07=81"},
    });
}

TEST_F(Z80Instructions, UseTheIndexRegisters) {
    check({
        {"LD H,(IX-1)", {0xDD, 0x66, 0xFF}, {.ix = 0x8001}, {.hl = 0x8100, .pc = 3, .ix = 0x8001}, "r8000"},
        {"LD (IY+2),L", {0xFD, 0x75, 0x02}, {.hl = 7, .iy = 0xFFFF}, {.hl = 7, .pc = 3, .iy = 0xFFFF}, "w0001=07"},
        {"LD (IX+5),n", {0xDD, 0x36, 0x05, 0x42}, {.ix = 0x9000}, {.pc = 4, .ix = 0x9000}, "w9005=42"},
        {"INC (IY+1)", {0xFD, 0x34, 0x01}, {.iy = 0x8000}, {.pc = 3, .iy = 0x8000}, "r8001 w8001=13"},
        {"LD IXH,IXL", {0xDD, 0x65}, {.hl = 7, .ix = 0x1234}, {.hl = 7, .pc = 2, .ix = 0x3434}},
        {"ADC A,IXL", {0xDD, 0x8D}, {.af = 0x1001, .ix = 5}, {.af = 0x1600, .pc = 2, .ix = 5}},
        {"ADD IY,IY", {0xFD, 0x29}, {.hl = 7, .iy = 0x8801}, {.af = 0x0011, .hl = 7, .pc = 2, .iy = 0x1002}},
        {"POP IX", {0xDD, 0xE1}, {.sp = 0x8000}, {.pc = 2, .sp = 0x8002, .ix = 0x1281}, "R8000"},
        {"JP (IY)", {0xFD, 0xE9}, {.iy = 0x1234}, {.pc = 0x1234, .iy = 0x1234}},
        {"RLC (IX-2)", {0xDD, 0xCB, 0xFE, 0x06}, {.ix = 0x8002}, {.af = 5, .pc = 4, .ix = 0x8002}, "r8000 w8000=03"},
        {"BIT 1,(IY+1)", {0xFD, 0xCB, 0x01, 0x4E}, {.iy = 0x8000}, {.af = 0x10, .pc = 4, .iy = 0x8000}, "r8001"},
        {"RLC IXH", {0xDD, 0xCB, 0x10, 0x04}, {.ix = 0x8000}, {.af = 1, .pc = 4, .ix = 0x0100}},
        {"SET 1,IYL", {0xFD, 0xCB, 0x10, 0xCD}, {}, {.pc = 4, .iy = 2}},
        {"DD CB on B is unused", {0xDD, 0xCB, 0x10, 0xC0}, {}, {.pc = 4}},
    });
}

}  // namespace
