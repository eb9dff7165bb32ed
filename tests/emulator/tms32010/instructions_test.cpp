/*
 * Runs TMS32010 instructions from chosen registers and compares what they leave behind with tables
 * of expected values. The cases mostly go through step(), which resets the core, loads the
 * registers and runs with a budget of one cycle, after the operands have been put into bus.data.
 * Several tests compare the whole register set or the whole data RAM, so an unwanted side effect
 * fails as surely as a wrong result. Data RAM survives from one step to the next, so a test sets
 * or clears the words it depends on. The last test runs a complete division program until it
 * sleeps.
 */
#include <climits>

#include "tests/emulator/tms32010/tms32010_fixture.h"

namespace EMUTMS32010 {
namespace {

using SignalInstructions = SignalProcessorTest;

constexpr uint16_t RESET_ST = 0x7EFE;
constexpr uint16_t WRAPPING_ST = RESET_ST & ~ST_OVM;

TEST_F(SignalInstructions, OverflowWrapsOrSaturatesAndSetsOv) {
    struct Case {
        const char* name;
        uint16_t word;
        uint32_t acc, operand;  // The operand is in P as well as in data word 0.
        // Equal values mean that no overflow is expected, and the check of ST below relies on
        // that.
        uint32_t wrapped, saturated;
    };
    for (const Case& row : {
             // ADD and SUB sign-extend the operand and shift it by the low digit of the opcode's
             // high byte: 0x0F00 adds 0x8000 as 0xC0000000 to 0x80000000, which wraps to
             // 0x40000000. ADDH leaves the low half of ACC alone even when it saturates, whereas
             // SUBH sets the whole of it. SUBC ignores OVM and leaves OV as it was.
             Case{"ADD", 0x0000, 5, 0xFFF6, 0xFFFFFFFB, 0xFFFFFFFB},
             Case{"ADD up", 0x0000, 0x7FFFFFFF, 1, 0x80000000, 0x7FFFFFFF},
             Case{"ADD down", 0x0F00, 0x80000000, 0x8000, 0x40000000, 0x80000000},
             Case{"ADDS", 0x6100, 0x7FFF0001, 0xFFFF, 0x80000000, 0x7FFFFFFF},
             Case{"ADDH", 0x6000, 0x00011234, 0xFFFE, 0xFFFF1234, 0xFFFF1234},
             Case{"ADDH up", 0x6000, 0x7FFF1234, 2, 0x80011234, 0x7FFF1234},
             Case{"ADDH down", 0x6000, 0x80001234, 0xFFFF, 0x7FFF1234, 0x80001234},
             Case{"SUB", 0x1400, 0, 0xFFFF, 16, 16},
             Case{"SUB down", 0x1000, 0x80000000, 1, 0x7FFFFFFF, 0x80000000},
             Case{"SUBS", 0x6300, 0, 0xFFFF, 0xFFFF0001, 0xFFFF0001},
             Case{"SUBH", 0x6200, 0, 0x8000, 0x80000000, 0x7FFFFFFF},
             Case{"SUBC", 0x6400, 0x80000000, 1, 0xFFFF0001, 0xFFFF0001},
             Case{"APAC", 0x7F8F, 1, 0x7FFFFFFF, 0x80000000, 0x7FFFFFFF},
             Case{"SPAC", 0x7F90, 0, 0x80000000, 0x80000000, 0x7FFFFFFF},
             Case{"LTA", 0x6C00, 0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, 0x80000000},
             Case{"LTD", 0x6B00, 2, 0x7FFFFFFF, 0x80000001, 0x7FFFFFFF},
         }) {
        for (uint16_t st : {WRAPPING_ST, RESET_ST}) {
            bus.data[0] = row.operand & 0xFFFF;
            step({row.word}, {.st = st, .acc = int32_t(row.acc), .p = int32_t(row.operand)});
            EXPECT_EQ(uint32_t(reg.acc), st & ST_OVM ? row.saturated : row.wrapped) << row.name;
            EXPECT_EQ(uint32_t(reg.accBefore), row.acc) << row.name;
            EXPECT_EQ(reg.st, row.wrapped == row.saturated ? st : st | ST_OV) << row.name;
        }
    }
}

TEST_F(SignalInstructions, ChangeOnlyTheirOwnRegisters) {
    struct Case {
        const char* name;
        uint16_t word;
        // An empty Registers is the reset state, so a case names just the fields that differ from
        // it, and a register changed by mistake fails the comparison.
        Registers before, after;  // PC is left out.
    };
    // MPYK takes a signed 13-bit constant, so 0x9000 multiplies by -4096. LST keeps the interrupt
    // mask bit of the old ST: 0x6100 loaded over 0x9EFF gives 0x5FFE, with bit 0x2000 still clear.
    // TBLW pushes and pops around its transfer, which drops the deepest stack entry and doubles
    // the next, so 1, 2, 3, 4 becomes 2, 2, 3, 4.
    const std::vector<Case> cases{
        {"LAC", 0x2400, {}, {.acc = -0x7FFF0, .alu = -0x7FFF0}},
        {"ADD keeps OV", 0x0000, {.st = 0xFEFE}, {.st = 0xFEFE, .acc = -0x7FFF, .alu = -0x7FFF}},
        {"LACK", 0x7EF0, {.acc = -1}, {.acc = 0xF0}},
        {"ZAC", 0x7F89, {.acc = -1}, {}},
        {"ZALH", 0x6500, {.acc = -1}, {.acc = -0x7FFF0000, .alu = 0x8001}},
        {"ZALS", 0x6600, {.acc = -1}, {.acc = 0x8001, .alu = 0x8001}},
        {"AND", 0x7900, {.acc = -2}, {.acc = 0x8000, .alu = 0x8001}},
        {"OR", 0x7A00, {.acc = 0x10003}, {.acc = 0x18003, .alu = 0x8001}},
        {"XOR", 0x7800, {.acc = 0x10003}, {.acc = 0x18002, .alu = 0x8001}},
        {"ABS", 0x7F88, {.acc = -5}, {.acc = 5}},
        {"ABS saturates", 0x7F88, {.acc = INT_MIN}, {.acc = INT_MAX}},
        {"ABS wraps", 0x7F88, {.st = WRAPPING_ST, .acc = INT_MIN}, {.st = WRAPPING_ST, .acc = INT_MIN}},
        {"LT", 0x6A00, {}, {.alu = 0x8001, .t = -0x7FFF}},
        {"LTA", 0x6C00, {.p = 3}, {.acc = 3, .alu = 0x8001, .p = 3, .t = -0x7FFF}},
        {"LTD", 0x6B02, {.p = 3}, {.acc = 3, .alu = 0x8000, .p = 3, .t = -0x8000, .lastDataAddress = 2}},
        {"MPY", 0x6D00, {.t = 2}, {.alu = 0x8001, .p = -0xFFFE, .t = 2}},
        {"MPY limit", 0x6D02, {.t = -0x8000}, {.alu = 0x8000, .p = -0x40000000, .t = -0x8000, .lastDataAddress = 2}},
        {"MPYK", 0x8FFF, {.t = -2}, {.p = -8190, .t = -2}},
        {"MPYK negative", 0x9000, {.t = -2}, {.p = 8192, .t = -2}},
        {"PAC", 0x7F8E, {.p = -7}, {.acc = -7, .p = -7}},
        {"LAR", 0x3900, {}, {.alu = 0x8001, .ar = {0, 0x8001}}},
        {"LAR beats its own step", 0x38A8, {}, {.alu = 0x8001, .ar = {0x8001, 0}}},
        {"LARK AR0", 0x70F0, {.ar = {0xFFFF, 1}}, {.ar = {0xF0, 1}}},
        {"LARK AR1", 0x71F0, {}, {.ar = {0, 0xF0}}},
        {"LARP", 0x6881, {}, {.st = 0x7FFE, .arp = 1}},
        {"MAR direct", 0x6831, {}, {}},
        {"LDPK", 0x6E01, {}, {.st = 0x7EFF}},
        {"LDP", 0x6F00, {}, {.st = 0x7EFF, .alu = 0x8001}},
        {"LST keeps INTM", 0x7B81, {}, {.st = 0xBEFF, .alu = 0x8001}},
        {"LST loads ARP", 0x7B01, {.st = 0x9EFF}, {.st = 0x5FFE, .alu = 0x4100, .lastDataAddress = 0x81, .arp = 1}},
        {"DINT", 0x7F81, {.st = 0x5EFE}, {}},
        {"EINT by its low five bits", 0x7FE2, {}, {.st = 0x5EFE}},
        {"ROVM", 0x7F8A, {}, {.st = WRAPPING_ST}},
        {"SOVM", 0x7F8B, {.st = WRAPPING_ST}, {}},
        {"PUSH", 0x7F9C, {.acc = -2, .stack = {1, 2, 3, 4}}, {.acc = -2, .stack = {2, 3, 4, 0xFFFE}}},
        {"POP", 0x7F9D, {.acc = -1, .stack = {1, 2, 3, 0x8000}}, {.acc = 0x8000, .stack = {1, 1, 2, 3}}},
        {"TBLW", 0x7D00, {.stack = {1, 2, 3, 4}}, {.alu = 0x8001, .stack = {2, 2, 3, 4}}},
    };
    // The top bit tells sign extension from zero extension: ADD yields -0x7FFF from this word,
    // ZALS 0x8001.
    bus.data[0] = 0x8001;
    bus.data[2] = 0x8000;
    bus.data[0x81] = 0x6100;
    for (Case row : cases) {
        step({row.word}, row.before);
        row.after.pc = 1;
        EXPECT_EQ(reg, row.after) << row.name;
    }
}

TEST_F(SignalInstructions, WriteOneDataWord) {
    struct Case {
        const char* name;
        uint16_t word;
        Registers before;
        size_t address;
        uint16_t value;
    };
    // SACH shifts ACC left by 4 before taking the high half, so 0x12345678 stores 0x2345. SST with
    // a direct address writes to page 1 even while ST selects page 0. TBLR uses the low 12 bits of
    // ACC, so 0x1F001 reads program word 1. DMOV from word 255 expects RAM unchanged.
    for (const Case& row : std::vector<Case>{
             {"SACL", 0x5005, {.acc = 0x12345678}, 5, 0x5678},
             {"SACL in page 1", 0x5005, {.st = 0x7EFF, .acc = 1}, 0x85, 1},
             {"SACH", 0x5C05, {.acc = 0x12345678}, 5, 0x2345},
             {"SAR before its own step", 0x30A8, {.ar = {0x0307, 0}}, 7, 0x0307},
             {"SAR AR1", 0x3105, {.ar = {0, 9}}, 5, 9},
             {"SST in page 1", 0x7C05, {}, 0x85, RESET_ST},
             {"SST indirect", 0x7C88, {.ar = {5, 0}}, 5, RESET_ST},
             {"DMOV", 0x690A, {}, 11, 0xAAAA},
             {"DMOV of the last word", 0x6988, {.ar = {255, 0}}, 255, 0xBBBB},
             {"LTD", 0x6B0A, {}, 11, 0xAAAA},
             {"TBLR", 0x6705, {.acc = 0x1F001}, 5, 0xCAFE},
             {"IN", 0x4605, {}, 5, 0x9006},
         }) {
        // start() leaves data RAM alone, so each case has to clear what the one before it wrote.
        bus.data = {};
        bus.data[10] = 0xAAAA;
        bus.data[255] = 0xBBBB;
        auto expected = bus.data;
        expected[row.address] = row.value;
        step({row.word, 0xCAFE}, row.before);
        EXPECT_EQ(bus.data, expected) << row.name;
    }
}

TEST_F(SignalInstructions, TransfersLeaveTheirTraces) {
    bus.data[5] = 0x1234;
    step({0x4F05});
    EXPECT_EQ(bus.lastOutput, std::pair(7, 0x1234));

    step({0x4100}, {.alu = 0x12345678});
    EXPECT_EQ(reg.alu, 0x12349001) << "IN keeps the high half";

    step({0x6700}, {.alu = -1, .stack = {1, 2, 3, 4}});
    EXPECT_EQ(reg, (Registers{.pc = 1, .alu = 0x6700, .stack = {2, 2, 3, 4}})) << "TBLR";
}

TEST_F(SignalInstructions, IndirectOperandsStepNineBitsAndThenLoadArp) {
    struct Case {
        uint16_t word, ar, arAfter, arpAfter;
    };
    for (const Case& row : {
             // The counter is the low nine bits: 0x01FF steps up to 0 and 0x0200 down to 0x03FF,
             // while the upper seven bits stay. Setting both step bits, as in 0x66B8, cancels out.
             // A clear bit 3 in the opcode loads ARP from bit 0.
             Case{0x6688, 0x1234, 0x1234, 1}, Case{0x66A8, 0x01FF, 0x0000, 1}, Case{0x66A8, 0xFFFF, 0xFE00, 1},
             Case{0x6698, 0x0200, 0x03FF, 1}, Case{0x66B8, 0x0042, 0x0042, 1}, Case{0x66A0, 0x00FF, 0x0100, 0},
             Case{0x5090, 0x0042, 0x0041, 0}, Case{0x7CA0, 0x0042, 0x0043, 1},  // SST never loads ARP.
         }) {
        SCOPED_TRACE(testing::Message() << std::hex << row.word << ' ' << row.ar);
        // ARP is held both in its own field and in ST, and the two must agree before and after.
        // AR0 is not selected, so its 7 has to survive.
        step({row.word}, {.st = RESET_ST | ST_ARP, .ar = {7, row.ar}, .arp = 1});
        EXPECT_EQ(reg.lastDataAddress, row.ar & 0xFF);
        EXPECT_EQ(reg.ar, (std::array<uint16_t, 2>{7, row.arAfter}));
        EXPECT_EQ(reg.arp, row.arpAfter);
        EXPECT_EQ(reg.st, RESET_ST | row.arpAfter << 8);
    }
}

TEST_F(SignalInstructions, BranchesFollowTheirConditions) {
    const auto taken = [&](uint16_t word, const Registers& before) {
        step({word, 0xF123}, before);
        EXPECT_TRUE(reg.pc == 0xF123 || reg.pc == 2);
        return reg.pc != 2;
    };
    // The last value has a zero low half, so a test of 16 bits alone would take it for zero.
    for (int32_t acc : {INT_MIN, -1, 0, 1, 0x10000}) {
        const std::array expected{true, acc<0, acc <= 0, acc> 0, acc >= 0, acc != 0, acc == 0};
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(taken(0xF900 + (i << 8), {.acc = acc}), expected[i]) << i;
    }

    EXPECT_FALSE(taken(0xF500, {}));
    EXPECT_TRUE(taken(0xF500, {.st = RESET_ST | ST_OV}));
    EXPECT_EQ(reg.st, RESET_ST | ST_OV);

    EXPECT_FALSE(taken(0xF600, {}));
    bus.bio = 0x100;
    EXPECT_TRUE(taken(0xF600, {}));

    // BANZ tests nine bits, so 0x0100 branches and 0x0200 does not. It counts down even when it
    // falls through: 0x0200 becomes 0x03FF, and the low half of ALU takes the nine-bit count
    // 0x01FF.
    EXPECT_TRUE(taken(0xF400, {.ar = {0, 0x0100}, .arp = 1}));
    EXPECT_FALSE(taken(0xF400, {.alu = 0x70000, .ar = {0x0200, 1}}));
    EXPECT_EQ(reg, (Registers{.pc = 2, .alu = 0x701FF, .ar = {0x03FF, 1}}));
}

TEST_F(SignalInstructions, CallsReturnBehindThemselves) {
    step({0xF800, 0xF123});
    EXPECT_EQ(reg, (Registers{.pc = 0xF123, .stack = {0, 0, 0, 2}}));
    // CALA cuts ACC to 12 bits, while CALL above and RET below keep their address whole.
    step({0x7F8C}, {.acc = 0xF123});
    EXPECT_EQ(reg, (Registers{.pc = 0x0123, .acc = 0xF123, .stack = {0, 0, 0, 1}}));
    step({RET}, {.stack = {1, 2, 3, 0xF123}});
    EXPECT_EQ(reg, (Registers{.pc = 0xF123, .stack = {1, 1, 2, 3}}));
}

TEST_F(SignalInstructions, SixteenSubcStepsDivide) {
    // SUBC subtracts the divisor shifted left by 15, then shifts left by one, adding a 1 when the
    // difference was not negative. After 16 steps the quotient is in the low half of ACC and the
    // remainder in the high half: 33 / 5 leaves 6 and 3. AR0 starts at 15 because BANZ tests
    // before it counts down.
    const Words divide{
        0x6600,          // ZALS 0
        0x700F,          // LARK AR0,15
        0x6401,          // SUBC 1
        0xF400, 0x0002,  // BANZ to the SUBC
        0x5002,          // SACL 2
        0x5803,          // SACH 3
        SLEEP,
    };
    for (auto [dividend, divisor] : {std::pair{33, 5}, {32767, 1}, {32767, 32767}, {7, 1000}, {12345, 67}, {0, 3}}) {
        bus.data[0] = dividend;
        bus.data[1] = divisor;
        start(divide);
        cpu.execCode(100);
        EXPECT_EQ(bus.data[2], dividend / divisor);
        EXPECT_EQ(bus.data[3], dividend % divisor);
    }
}

}  // namespace
}  // namespace EMUTMS32010
