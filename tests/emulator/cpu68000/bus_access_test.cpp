// What the board sees of an instruction: the order, the widths and the addresses of its accesses. Devices react to
// each one, so these matter as much as the result.

#include "tests/emulator/cpu68000/machine.h"

namespace cpu68000 {
namespace {

// An access reads as direction, width in bytes and hexadecimal address, with the value after a
// write: "w2:4000=0" stores the word 0 at 0x4000.
struct Row {
    const char* name;
    Words code;
    std::string accesses;  // After the opcode fetch.
};

class Cpu68000Bus : public MachineTest {
protected:
    // The address registers have high bytes that show which accesses are reduced to 24 bits.
    void expectAccesses(const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            Record record = initial();
            // D7 is -1 as a word but 0x1FFFF as a long, which tells the two index sizes apart. A2
            // points at the last word below the 24-bit limit.
            record.dataReg = {0x11223344, 0, 0, 0, 0, 0, 0, 0x0001FFFF};
            record.adrsReg = {0xAA003000, 0xBB004000, 0x00FFFFFE, 0, 0, 0, 0x00010000, 0xCC008000};
            // Clears eight words on either side of A0, A1 and A7, so that a row doesn't read what
            // an earlier one stored.
            for (uint32_t address : {0x2FF8, 0x3FF8, 0x7FF8}) storeWords(address, Words(16, 0));
            load(row.code, record);
            const std::string expected = row.accesses.empty() ? "r2:1000" : "r2:1000 " + row.accesses;
            EXPECT_EQ(accessesOf([&] { step(); }), expected) << row.name;
        }
    }
};

// The short address $8000 is extended to 0xFFFF8000, which a byte read keeps and a word read cuts
// to 0xFF8000. Odd addresses raise no exception. PEA pushes A7 as it was before the push, but LINK
// A7 pushes the value already lowered by 4.
TEST_F(Cpu68000Bus, WordsAndLongsAreReducedButBytesAreNot) {
    expectAccesses({
        {"move.b (a0),(a1)", {0x1290}, "r1:aa003000 w1:bb004000=0"},
        {"move.w (a0),(a1)", {0x3290}, "r2:3000 w2:4000=0"},
        {"move.l 1(a0),(a1)", {0x22A8, 1}, "r2:1002 r4:3001 w4:4000=0"},
        {"tst.b $8000.w", {0x4A38, 0x8000}, "r2:1002 r1:ffff8000"},
        {"tst.w $8000.w", {0x4A78, 0x8000}, "r2:1002 r2:ff8000"},
        {"tst.l $12345678", {0x4AB9, 0x1234, 0x5678}, "r4:1002 r4:345678"},
        {"pea (a7)", {0x4857}, "w4:7ffc=cc008000"},
        {"link a7,#-8", {0x4E57, 0xFFF8}, "r2:1002 w4:7ffc=cc007ffc"},
        {"unlk a0", {0x4E58}, "r4:3000"},
        {"rte", {0x4E73}, "r2:8000 r4:8002"},
    });
}

TEST_F(Cpu68000Bus, IndexedAndRelativeAddresses) {
    expectAccesses({
        {"tst.b -2(a0,a6.l)", {0x4A30, 0xE8FE}, "r2:1002 r1:aa012ffe"},
        {"tst.w 2(a0,d7.w), spare bits set", {0x4A70, 0x7702}, "r2:1002 r2:3001"},
        {"move.w 0(pc),d0", {0x303A, 0}, "r2:1002 r2:1002"},
        {"move.l 4(pc,d7.l),d0", {0x203B, 0x7804}, "r2:1002 r4:21005"},
        {"btst #1,4(pc,d7.w)", {0x083B, 1, 0x7004}, "r2:1002 r2:1004 r1:1007"},
        {"movem.l 8(pc),d0", {0x4CFA, 0x0001, 8}, "r2:1002 r2:1004 r4:100c"},
    });
}

// When both operands use the same register, the second sees the first one's step. A byte step on
// A7 is 2, which keeps the stack even.
TEST_F(Cpu68000Bus, TheSourceIsDoneBeforeTheDestinationIsAddressed) {
    expectAccesses({
        {"move.w 2(a0),4(a1)", {0x3368, 2, 4}, "r2:1002 r2:3002 r2:1004 w2:4004=0"},
        {"move.w (a0)+,(a0)+", {0x30D8}, "r2:3000 w2:3002=0"},
        {"move.l -(a1),-(a1)", {0x2321}, "r4:3ffc w4:3ff8=0"},
        {"cmpm.w (a0)+,(a0)+", {0xB148}, "r2:3000 r2:3002"},
        {"addx.b -(a0),-(a0)", {0xD108}, "r1:aa002fff r1:aa002ffe w1:aa002ffe=0"},
        {"abcd -(a7),-(a7)", {0xCF0F}, "r1:cc007ffe r1:cc007ffc w1:cc007ffc=0"},
    });
}

// The extension word is read once to find the operand and again before the write, so it appears
// twice. BCLR writes back even when the bit was already clear.
TEST_F(Cpu68000Bus, AReadModifyWritePeeksAtItsExtensionWordsFirst) {
    expectAccesses({
        {"add.w d0,(a0)+", {0xD158}, "r2:3000 w2:3000=3344"},
        {"not.w 4(a0)", {0x4668, 4}, "r2:1002 r2:3004 r2:1002 w2:3004=ffff"},
        {"addi.l #5,$3000", {0x06B9, 0, 5, 0, 0x3000}, "r4:1002 r4:1006 r4:3000 r4:1006 w4:3000=5"},
        {"bclr #0,(a0), already clear", {0x0890, 0}, "r2:1002 r1:aa003000 w1:aa003000=0"},
        {"tas -(a7)", {0x4AE7}, "r1:cc007ffe w1:cc007ffe=80"},
        {"lsl (a0)", {0xE3D0}, "r2:3000 w2:3000=0"},
    });
}

// An empty string means that only the opcode is fetched. CHK doesn't even read its extension word.
TEST_F(Cpu68000Bus, NothingIsReadThatIsNotNeeded) {
    expectAccesses({
        {"clr.w (a0)", {0x4250}, "w2:3000=0"},
        {"st -(a7)", {0x50E7}, "w1:cc007ffe=ff"},
        {"move sr,(a0)", {0x40D0}, "w2:3000=2700"},
        {"lea (a0),a1", {0x43D0}, ""},
        {"chk 4(a0),d1", {0x43A8, 4}, ""},
        {"movem.l (a0),none", {0x4CD0, 0}, "r2:1002"},
    });
}

// Storing downwards splits each long into two words, the low one first, while the other modes
// write whole longs. A0's word at 0x3002 is skipped when A0 is also the pointer. Past the 24-bit
// limit, (A2) goes on to 0x1000000 but (A2)+ wraps to 0.
TEST_F(Cpu68000Bus, MultipleAndPeripheralMoves) {
    expectAccesses({
        {"movem.l d0/a7,-(a7)", {0x48E7, 0x8001}, "r2:1002 w2:7ffe=8000 w2:7ffc=cc00 w2:7ffa=3344 w2:7ff8=1122"},
        {"movem.l d0/a0,(a0)", {0x48D0, 0x0101}, "r2:1002 w4:3000=11223344 w4:3004=aa003000"},
        {"movem.w (a0)+,d1/a0/a1", {0x4C98, 0x0302}, "r2:1002 r2:3000 r2:3004"},
        {"movem.w (a2),d0/d1", {0x4C92, 0x0003}, "r2:1002 r2:fffffe r2:1000000"},
        {"movem.w (a2)+,d0/d1", {0x4C9A, 0x0003}, "r2:1002 r2:fffffe r2:0"},
        {"movem.w d0/d1,(a2)", {0x4892, 0x0003}, "r2:1002 w2:fffffe=3344 w2:1000000=0"},
        {"movep.l d0,0(a0)", {0x01C8, 0}, "r2:1002 w1:aa003006=44 w1:aa003004=33 w1:aa003002=22 w1:aa003000=11"},
        {"movep.w 1(a0),d0", {0x0108, 1}, "r2:1002 r1:aa003001 r1:aa003003"},
    });
}

TEST_F(Cpu68000Bus, PcIsNeverReduced) {
    // The 28 cycles cover the JSR's 20 and the MOVE's 8, so the fetches at the target are recorded
    // too.
    load({0x4EB9, 0xAB00, 0x1006, 0x303C, 1});  // jsr $ab001006; move.w #1,d0
    EXPECT_EQ(accessesOf([&] { cpu.execCode(28); }), "r2:1000 r4:1002 w4:7ffc=1006 r2:ab001006 r2:ab001008");
}

}  // namespace
}  // namespace cpu68000
