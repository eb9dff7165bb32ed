/*
 * Runs the main title's board to check the event hooks, the ROM patches and the high score. The
 * hook tests hand addresses to a small program that calls them, then read status and flags after
 * one frame. The patch tests start the board first, because patches go into the memory of a board
 * that exists, and then look at the bytes or at how a program behaves. Both meet where hooks are
 * installed over patched code.
 */
#include "emulator/board/rom_patch_qvessa.h"
#include "tests/emulator/board/board_test.h"

namespace {

using namespace m68k;

constexpr uint32_t GAME_OVER = 0x02070C, PLAY_START = 0x021186, CONTINUE_POINT = 0x023DD0, MISS = 0x022162,
                   STAGE_CLEAR = 0x025D16, SILENT = 0x0265AC, IN_PLAY = 0x023868;

// The program calls the places on a list in work RAM. At each hook's place is a routine that counts its calls.
class Hooks : public HalvexTest {
protected:
    static constexpr uint32_t CALLS = 0x030000, LIST = 0x030010;

    // The routines at the hooked places must be in ROM before start() and before the hooks go in,
    // since a hook stands in for an instruction that it has to replay.
    void SetUp() override {
        roms.main(START, Words{0x41F9} + longWord(LIST) +
                             Words{0x2010, 0x67F6,          // Take the next place, or start again at a zero.
                                   0x4298, 0x2240, 0x4E91,  // Cross it off and call it.
                                   0x60F4});
        for (const uint32_t place : {GAME_OVER, PLAY_START, CONTINUE_POINT, MISS, STAGE_CLEAR, SILENT, IN_PLAY}) {
            roms.main(place, count(CALLS) + RTS);
        }
        start();
    }

    // The list needs a zero after its last place. Work RAM starts clear and the program crosses
    // off what it calls, so one is there without being written. The places must all be called
    // within the single frame.
    void pass(const std::vector<uint32_t>& places) {
        for (uint32_t i = 0; i < places.size(); ++i) board->setLongWord(LIST + 4 * i, places[i]);
        run();
    }
};

TEST_F(Hooks, ReportTheirEventForOneFrameAndReplayTheirInstruction) {
    struct Frame {
        std::vector<uint32_t> places;
        uint32_t status, flags;
    };
    kelemu_setupExCode();
    size_t calls = 0;
    // With several events in one frame the last one stands: PLAY_START's 256 replaces MISS's 259,
    // while SILENT after it changes nothing. Flags are kept apart, so IN_PLAY shows beside an
    // event. A game over is reported at its second call, and the third starts counting afresh.
    for (const Frame& frame : std::vector<Frame>{{{PLAY_START}, 256, 0},
                                                 {{}, 0, 0},
                                                 {{CONTINUE_POINT}, 257, 0},
                                                 {{STAGE_CLEAR}, 258, 0},
                                                 {{MISS}, 259, 0},
                                                 {{IN_PLAY}, 0, 1},
                                                 {{SILENT}, 0, 0},
                                                 {{MISS, IN_PLAY, PLAY_START, SILENT}, 256, 1},
                                                 {{GAME_OVER}, 0, 0},
                                                 {{GAME_OVER}, 3, 0},
                                                 {{GAME_OVER}, 0, 0}}) {
        SCOPED_TRACE(testing::PrintToString(frame.places));
        pass(frame.places);
        EXPECT_EQ(status(), frame.status);
        EXPECT_EQ(flags(), frame.flags);
        EXPECT_EQ(word(CALLS), calls += frame.places.size());
    }
}

TEST_F(Hooks, AStateLoadClearsTheirState) {
    kelemu_setupExCode();
    const Bytes image = save();
    // This is the first of the two calls that a game over takes. Were that count to survive the
    // load, the single call afterwards would report 3.
    pass({GAME_OVER, IN_PLAY});
    ASSERT_TRUE(load(image));
    EXPECT_EQ(flags(), 0u);
    pass({GAME_OVER});
    EXPECT_EQ(status(), 0u);
}

TEST_F(Hooks, InstalledAgainTheyKeepTheProgramsWordsAndTakeUpNewPatches) {
    kelemu_setupExCode();
    RomPatch_qvessa{}.setPatchData();  // Puts a return at the game-over place.
    kelemu_setupExCode();
    // MISS still reaches its routine, so the second installation did not mistake the first hook
    // for the program's word. Both game-over calls now replay the patched return, which leaves the
    // count at 1 while the event is still reported.
    pass({MISS, GAME_OVER, GAME_OVER});
    EXPECT_EQ(status(), 3u);
    EXPECT_EQ(word(CALLS), 1);
}

TEST_F(Hooks, AStrayHookOpcodeIsANoOperation) {
    // The word sits just before the routine at MISS, so running on into it and counting one call
    // proves that the opcode was passed over. No hooks are installed in this test.
    kelemu_setWord68000Memory(MISS - 2, 0x0008);
    pass({MISS - 2});
    EXPECT_EQ(word(CALLS), 1);
    EXPECT_EQ(status(), 0u);
}

using Patches = HalvexTest;

TEST_F(Patches, ListsAndBlocksStopAtTheirEndsAndDropWhatMissesMemory) {
    start();
    const uint8_t data[] = {1, 2, 3};
    // The first entry runs from ROM into work RAM and arrives whole; the second loses the byte
    // beyond the end of RAM. The size of -1 ends the list, so the entry for 0x1000 is not applied.
    const ROMPATCHDATA list[] = {
        {0x02FFFF, 3, data}, {0x033FFE, 3, data}, {0x040000, 2, data}, {0, -1, data}, {0x1000, 3, data}};
    kelemu_setRomPatchList(list);
    EXPECT_EQ(bytes(0x02FFFF, 3), (Bytes{1, 2, 3}));
    EXPECT_EQ(bytes(0x033FFE, 3), (Bytes{1, 2, 0}));
    EXPECT_EQ(word(0x040000) | word(0x1000), 0);

    // A record is the upper half of the address, the lower half, a count and that many words: 1,
    // 0x0002, 2 writes two words at 0x010002. The last record has a count of 0, and the 0xFFFF
    // after it is not written.
    const uint16_t block[] = {1, 0x0002, 2, 0x0A0B, 0x0C0D, 3, 0x0010, 1, 0x0E0F, 0, 0x1000, 0, 0xFFFF};
    kelemu_setDirectRomPatch(block);
    EXPECT_EQ(bytes(0x010002, 5), (Bytes{0x0A, 0x0B, 0x0C, 0x0D, 0}));
    EXPECT_EQ(word(0x030010), 0x0E0F);
    EXPECT_EQ(word(0x1000), 0);
}

TEST_F(Patches, TheTitlesPatchesChangeTheirBytesAndNoOthers) {
    // The two images fill 0x020000 to 0x02FFFF with one value, so a changed byte can be counted by
    // no longer being 0xEE.
    for (const size_t entry : {26, 27}) roms.entries[entry].assign(0x8000, 0xEE);
    start();
    RomPatch_qvessa patches;
    const auto changed = [] {
        const Bytes rom = bytes(0x020000, 0x10000);
        return rom.size() - std::count(rom.begin(), rom.end(), 0xEE);
    };
    // 63 bytes from the lists and 2 * 54 from the blocks make 171.
    patches.setPatchData();
    // The bytes of the four lists, and the words of the five blocks.
    EXPECT_EQ(changed(), (10u + 14 + 20 + 19) + 2 * (5 + 4 + 5 + 24 + 16));
    EXPECT_EQ(bytes(0x020708, 11), (Bytes{0x61, 0xEE, 0xEE, 0xEE, 0x4E, 0x75, 0x4E, 0x71, 0x4E, 0x71, 0xEE}));
    EXPECT_EQ(word(0x029F32), 0x000B);
    EXPECT_EQ(word(0x025ED2), 0xEEEE);
    patches.setPatchData2nd();
    EXPECT_EQ(bytes(0x025ED2, 4), (Bytes{0x4E, 0x71, 0x4E, 0x71}));
}

TEST_F(Patches, NoDeathSkipsTheHitAndCanBeUndone) {
    constexpr uint32_t HIT_TEST = 0x022138, SHIP = 0x030100, DEATHS = 0x030000;
    // Each round the ship is hit, and the program tests for it.
    roms.main(START, Words{0x4DF9} + longWord(SHIP) + poke(SHIP + 0x18, 0x4000) + jsr(HIT_TEST) + jmp(START));
    // Going on past the test lands here and marks a death. The way round it, at HIT_TEST + 8 +
    // 0xA4 = 0x0221E4, just returns.
    roms.main(HIT_TEST + 10, poke(DEATHS, 1) + RTS);
    roms.main(HIT_TEST + 8 + 0xA4, RTS);
    start();
    // The death mark is never cleared, so the round with the patch on has to come first.
    for (const bool on : {true, false}) {
        RomPatch_qvessa{}.setNoDeath(on);
        run();
        EXPECT_EQ(word(DEATHS), !on);
    }
}

TEST_F(Patches, TheHighScoreIsWrittenAsBcdAndAsCharacters) {
    struct Case {
        uint32_t score, bcd;
        std::string_view shown;
    };
    start();
    // The stored form drops the last digit and keeps eight: 4'000'000'010 becomes 400000001 and
    // then 00000001. The shown form always ends in 0. Its leading zeros are blank unless a higher
    // digit was cut off, as in 100'000'050, and a score of 0 still shows two zeros.
    for (const auto& [score, bcd, shown] : {Case{1'234'569, 0x00123456, " 1234560"},
                                            {0, 0, "      00"},
                                            {1'000, 0x100, "    1000"},
                                            {100'000'050, 0x10000005, "00000050"},
                                            {4'000'000'010, 0x00000001, "00000010"}}) {
        SCOPED_TRACE(score);
        kelemu_setHighScore(score);
        EXPECT_EQ(board->getLongWord(0x031280), bcd);
        EXPECT_EQ(board->getLongWord(0x031284), bcd);
        for (uint32_t i = 0; i < 8; ++i)
            EXPECT_EQ(word(0x03148E + 2 * i), 0x3800 + (shown[i] == ' ' ? 45 : shown[i] - '0'));
    }
}

}  // namespace
