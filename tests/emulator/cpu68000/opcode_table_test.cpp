/*
 * Checks how the 65,536 opcode words are spread over the handlers of the processor. The first
 * tests only compare handler pointers: they count the words, match them against an optional list
 * of published ranges and add up the rows of the opcode template for overlaps. The last test
 * executes each word once with difficult operands and checks whether it costs cycles. They share
 * the counts of 54,007 instruction words and 4 hooks, so a change to the table has to keep these
 * figures in step.
 */
#include <fstream>
#include <random>

#include "tests/emulator/cpu68000/machine.h"

namespace cpu68000 {
namespace {

class Cpu68000OpcodeTable : public MachineTest {
protected:
    bool isIllegal(uint16_t word) const { return cpu.handlerOf(word) == &emu68000::illegalCode; }
    bool isHook(uint16_t word) const {
        const emu68000::Handler handler = cpu.handlerOf(word);
        return handler == &emu68000::exCode_0008 || handler == &emu68000::exCode_0009 ||
               handler == &emu68000::exCode_000A || handler == &emu68000::exCode_000B;
    }
};

TEST_F(Cpu68000OpcodeTable, SharesOutTheWordsAmongInstructionsHooksAndIllegalCode) {
    int hooks = 0;
    int illegal = 0;
    // An int, because a 16-bit counter would wrap from 0xFFFF to 0 and never end the loop.
    for (int word = 0; word <= 0xFFFF; ++word) {
        hooks += isHook(word);
        illegal += isIllegal(word);
    }
    EXPECT_EQ(0x10000 - hooks - illegal, 54'007);
    EXPECT_EQ(hooks, 4);
    EXPECT_EQ(illegal, 11'525);
    // Some of these look like instructions but have an operand that the 68000 does not allow:
    // 0xD008 would add an address register as a byte, and 0x15C0 would move to a destination
    // relative to the program counter.
    for (uint16_t word : {0x4AFC, 0x15C0, 0x01FA, 0x917A, 0xD008}) EXPECT_TRUE(isIllegal(word)) << std::hex << word;
}

TEST_F(Cpu68000OpcodeTable, HasInstructionsForExactlyThePublishedWords) {
    std::ifstream list{OPCODE_LIST_PATH};
    if (!list) GTEST_SKIP() << OPCODE_LIST_PATH << " is absent";

    std::vector<bool> published(0x10000);
    // Each pair gives the first and last word of a range in hexadecimal, both included.
    for (unsigned first, last; list >> std::hex >> first >> last;) {
        for (unsigned word = first; word <= last; ++word) published.at(word) = true;
    }
    for (int word = 0; word <= 0xFFFF; ++word) {
        // Words starting with A or F count as instructions here even if the list omits them,
        // because they have handlers of their own.
        const bool expected = published[word] || word >> 12 == 0xA || word >> 12 == 0xF;
        ASSERT_EQ(!isIllegal(word) && !isHook(word), expected) << std::hex << word;
    }
}

// A mistyped pattern would take words away from another instruction.
TEST_F(Cpu68000OpcodeTable, RowsOverlapOnlyInTheWordBranches) {
    const auto rows = emu68000::opcodeTemplate();
    EXPECT_EQ(rows.front().base, 0xC100);
    EXPECT_EQ(rows.back().base, 0xFFFF);
    EXPECT_EQ(rows.back().span, -1);

    int covered = 0;
    // A row covers span + 1 words, or eight times as many if it repeats for each register. The
    // last row must be left out: its span of -1 would add 0x8000 words.
    for (const auto& row : rows.first(rows.size() - 1)) covered += ((row.span & 0x7FFF) + 1) * (row.regShift ? 8 : 1);
    // The surplus of 16 is the permitted overlap, one word branch 0x6n00 for each condition. Any
    // other overlap would raise the sum.
    EXPECT_EQ(covered, 54'007 + 4 + 16);
}

// Under the sanitizers this also takes every handler through operands that no program would choose.
TEST_F(Cpu68000OpcodeTable, EveryWordExecutesAndOnlyTheKnownOnesAreFree) {
    // A fixed seed makes a failure repeatable.
    std::mt19937 random{68000};
    const auto awkward = [&] {
        constexpr std::array EDGES{0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0xFFFFu, 0x8000u};
        return static_cast<uint32_t>(random() % 2 ? random() : EDGES[random() % EDGES.size()]);
    };

    for (int word = 0; word <= 0xFFFF; ++word) {
        Record record = initial(random());
        for (uint32_t& value : record.dataReg) value = awkward();
        // Replaces A7 as well, so stack accesses also go to arbitrary addresses.
        for (uint32_t& value : record.adrsReg) value = awkward();
        // Supplies extension words. The load below writes only the opcode at START and leaves
        // these bytes in place.
        store(START + 2, 4, awkward());
        load({static_cast<uint16_t>(word)}, record);

        // Ignores the data register and the operand field, so 0x4398 counts as CHK just like
        // 0x4180.
        const bool isChk = (word & 0xF1C0) == 0x4180;
        const bool isFree = isIllegal(word) || isChk || word >> 12 == 0xA || word >> 12 == 0xF;
        const int cycles = step();
        // The cost of a hook is left open, since it depends on what the hook does.
        if (!isHook(word)) {
            ASSERT_EQ(cycles == 0, isFree) << std::hex << word;
        }
    }
}

}  // namespace
}  // namespace cpu68000
