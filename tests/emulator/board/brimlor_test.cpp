/*
 * Runs the sibling title's board on small programs and on direct bus accesses, and checks its
 * video ports, event reports, high score and state image. Tests that need a program of their own
 * put it into roms before start(). The others start on the fixture's idle program and act from
 * outside through board and the kelemu_ calls. Reports are read after a run, since the frame is
 * what produces them.
 */
#include "tests/emulator/board/brimlor_test.h"

namespace {

using m68k::count, m68k::copy, m68k::IDLE, m68k::jsr, m68k::longWord, m68k::poke, m68k::RTE, m68k::RTS, m68k::setSr;
using Brimlor = BrimlorTest;

constexpr uint32_t START = BrimlorRoms::START, RAM = 0x080000, SHARED = 0x180000;
constexpr uint32_t SPRITE_OFFSET = 0x0C0002, SPRITE_DATA = 0x0C0004, SIZE_DATA = 0x0C0006;
constexpr uint32_t TILE_OFFSET = 0x100002, TILE_DATA = 0x100004, SCROLL = 0x100010;

TEST_F(Brimlor, RunsItsOwnProgram) {
    // Each interrupt resets the sound processor, which then counts, and reports the ports through shared RAM.
    roms.main(START, poke(0x140002, 1) + setSr(0x2000) + jsr(0x040000) + IDLE);
    roms.main(0x040000, poke(RAM + 6, 0x1234) + RTS);
    // The routine copies the word at 0x0C0000 while the interrupt is being served. It reads 1
    // there, but 0 once the frame is over, so the copy in RAM is the way to see it set.
    roms.main(m68k::INTERRUPT_ROUTINE, count(RAM) + copy(0x0C0000, RAM + 2) + poke(0x1D0000, 0) + RTE);
    roms.sound({0x21, 0x00, 0x80, 0x34, 0x23, 0xDB, 0x00, 0x77, 0x23, 0xDB, 0x20, 0x77, 0x23,
                0xDB, 0x40, 0x77, 0x23, 0xDB, 0x50, 0x77, 0x23, 0xDB, 0x30, 0x77, 0x76});
    start();
    kelemu_setKeyInputData(KEY_SHOT | KEY_SYSTEM_2);
    kelemu_setDifficulty(0);
    for (const uint16_t port : {0x30, 0x40}) kelemu_setZ80PortData(port, 0x5A);
    run(4);

    EXPECT_EQ(word(RAM), 3) << "the first frame's interrupt came before the program enabled it";
    EXPECT_EQ(word(RAM + 2), 1);
    EXPECT_EQ(word(0x0C0000), 0);
    EXPECT_EQ(word(RAM + 6), 0x1234);
    // Twelve addresses show six shared bytes, because both halves of a word read the same byte.
    // The leading 4 is the sound processor's first run plus one for each of the three interrupts
    // that reset it.
    EXPECT_EQ(bytes(SHARED, 12), (Bytes{4, 4, 0x10, 0x10, 0x20, 0x20, 0x5A, 0x5A, 1, 1, 0, 0}));
    // The counter covers the last frame and not all four: 10'000'000 / 57.61317 is about 173'571
    // cycles. The tolerance lets the frame end a few instructions off that mark.
    EXPECT_NEAR(board->frameCounters().cycles.main, 10'000'000 / 57.61317, 20);
    // The buffer has room for 1024 frames, so it is the length of the video frame that limits the
    // count here.
    EXPECT_EQ(kelemu_getGeneratedSoundSampleCount(), 833);
}

TEST_F(Brimlor, SpriteWritesAdvanceTheOffsetAndReadsDoNot) {
    start();
    // The register counts on past the RAM, whose index is the low ten bits. 0x1111 goes to 0x7FF,
    // which is word 0x3FF; 0x2222 goes to 0x800, which is word 0. The size write shares the
    // register and lands on word 1, leaving 0x802 to be read back.
    board->setWord(SPRITE_OFFSET, 0x07FF);
    for (const uint16_t value : {0x1111, 0x2222}) board->setWord(SPRITE_DATA, value);
    board->setWord(SIZE_DATA, 0x3333);
    EXPECT_EQ(bytes(SPRITE_OFFSET, 2), (Bytes{0x08, 0x02}));

    for (const auto& [offset, port, value] :
         {std::tuple{0x3FF, SPRITE_DATA, 0x1111}, {0, SPRITE_DATA, 0x2222}, {1, SIZE_DATA, 0x3333}}) {
        board->setWord(SPRITE_OFFSET, offset);
        EXPECT_EQ(word(port), value);
        EXPECT_EQ(word(SPRITE_OFFSET), offset);
    }
}

// The top four bits of the offset pick the RAM and the low twelve the cell, which holds two words.
// Numbers 4 to 15 have no RAM: their writes are dropped and they read zero. The register itself
// still keeps all 16 bits.
TEST_F(Brimlor, TheTileOffsetSelectsOneOfFourRams) {
    start();
    for (uint32_t ram = 0; ram < 16; ++ram) {
        board->setWord(TILE_OFFSET, ram << 12 | 0xFFF);
        board->setLongWord(TILE_DATA, 0xFFFF0100 + ram);
        // Replaces the high word alone. For RAM 2 the cell then reads 0x02000102, which shows that
        // a word access leaves the second word of the cell as it was.
        board->setWord(TILE_DATA, 0x0200);
    }
    // Reading starts after all the writes are done, so a high number that fell back onto one of
    // the first four RAMs would have spoilt its value by now.
    for (uint32_t ram = 0; ram < 16; ++ram) {
        board->setWord(TILE_OFFSET, ram << 12 | 0xFFF);
        EXPECT_EQ(board->getLongWord(TILE_DATA), ram < 4 ? 0x02000100 + ram : 0);
        EXPECT_EQ(word(TILE_DATA), ram < 4 ? 0x0200 : 0);
    }
    EXPECT_EQ(bytes(TILE_OFFSET, 2), (Bytes{0xFF, 0xFF}));
}

TEST_F(Brimlor, ReportsEachMilestoneOnceARound) {
    start();
    // The steps are crossed at 20, 42, 61 and 80, and must be reported in that order. Falling to 2
    // in mid-round reports nothing; after the fourth step it opens a new round with 4097. A jump
    // to 99 passes several steps at once, yet they come out one a frame: 4098, then 4099.
    for (const auto& [progress, expected] : {std::pair{19, 0},
                                             {20, 4098},
                                             {41, 0},
                                             {42, 4099},
                                             {60, 0},
                                             {2, 0},
                                             {61, 4100},
                                             {79, 0},
                                             {80, 4101},
                                             {99, 0},
                                             {2, 4097},
                                             {99, 4098},
                                             {99, 4099}}) {
        kelemu_setWord68000Memory(0x081D1C, progress);
        run();
        EXPECT_EQ(status(), expected) << progress;
    }
}

TEST_F(Brimlor, ItsHooksFollowAGameOverThroughToTheContinue) {
    constexpr uint32_t GAME_OVER = 0x3A8, WAIT = 0xBD2, FLAG_0 = 0x2878, FLAG_1 = 0x5190, PLACE = RAM + 4;
    // Calls the place that it finds in RAM, once.
    roms.main(START, Words{0x2039} + longWord(PLACE) + Words{0x67F8, 0x42B9} + longWord(PLACE) +
                         Words{0x2040, 0x4E90, 0x60EC});
    // The routines count their calls, so the total shows whether a hook still lets the program's
    // own instruction run.
    for (const uint32_t place : {GAME_OVER, WAIT, FLAG_0, FLAG_1}) roms.main(place, count(RAM) + RTS);
    start();
    kelemu_setupExCode();  // The second time: the set-up has installed them.

    // A place of 0 calls nothing. A pokeAt of 0 still writes, to the start of ROM, and no row
    // depends on that write.
    struct Frame {
        uint32_t place, pokeAt, status, flags;
    };
    for (const Frame& frame : std::vector<Frame>{
             {FLAG_0, 0x081D1C, 4098, 1},
             {FLAG_1, 0, 0, 2},
             {WAIT, 0, 0, 0},
             {0, 0x081824, 0, 0},  // Not without a game over.
             {GAME_OVER, 0, 3, 0},
             {WAIT, 0, 0, 0},
             {0, 0, 0, 0},
             {FLAG_0, 0x081826, 5, 1},
             {0, 0, 0, 0},  // The milestone is not reported again.
         }) {
        board->setLongWord(PLACE, frame.place);
        board->setWord(frame.pokeAt, 20);
        run();
        EXPECT_EQ(status(), frame.status) << std::hex << frame.place;
        EXPECT_EQ(flags(), frame.flags) << std::hex << frame.place;
    }
    // Six of the nine frames name a place, and all six calls reached their routine.
    EXPECT_EQ(word(RAM), 6);
}

TEST_F(Brimlor, WritesTheHighScoreAsMapEntries) {
    start();
    // The last digit is dropped before packing: 10'230 is stored as 1023 in eight BCD digits, in
    // two neighbouring long words.
    kelemu_setHighScore(10'230);
    EXPECT_EQ(bytes(0x0819DE, 8), (Bytes{0, 0, 0x10, 0x23, 0, 0, 0x10, 0x23}));
    uint32_t cell = 0x081C50;
    // A map entry is four bytes, the fixed word 0x7030 and then the character. The leading zeros
    // of 00001023 become character 45.
    for (const uint8_t character : {45, 45, 45, 45, 1, 0, 2, 3}) {
        EXPECT_EQ(bytes(cell, 4), (Bytes{0x70, 0x30, 0, character}));
        cell += 4;
    }
}

TEST_F(Brimlor, ItsStateImageHoldsItsVideoRegisters) {
    // Offsets into the image: a 12-byte header and the video memories come before the registers,
    // which take 30 bytes. The sound processor's block begins 82 bytes after those.
    constexpr size_t REGISTERS = 12 + 4 * 16'384 + 2'048 + 128 + 2 * 2'048, SOUND_CPU = REGISTERS + 30 + 82;
    start();
    for (uint32_t layer = 0; layer < 4; ++layer)
        board->setLongWord(SCROLL + 4 * layer, (1 + layer) << 16 | (5 + layer));
    board->setWord(SPRITE_OFFSET, 9);
    board->setWord(TILE_OFFSET, 10);
    board->setLongWord(0x1C0000, 11 << 16 | 12);
    board->setWord(0x140000, 13);
    board->setWord(0x1467FE, 0x1234);
    const Bytes image = save();
    EXPECT_EQ(image.size(), SOUND_CPU + 36 + 16'384 + 2'048 + 1'334);
    EXPECT_EQ(slice(image, 0, 12), (Bytes{'B', 'R', 'S', 'D', 1, 0, 0, 0, 1, 0, 0, 0}));
    // The slice begins with the last palette word, stored high byte first, and goes on with the
    // registers, low byte first. The scroll values are grouped by kind and not by layer: 1 to 4
    // are the first words of the four layers, 5 to 8 the second. The sprite and tile offsets take
    // four bytes apiece, the last three registers two.
    EXPECT_EQ(slice(image, REGISTERS - 2, 32), (Bytes{0x12, 0x34, 1, 0, 2, 0, 3,  0, 4, 0, 5,  0, 6,  0, 7,  0,
                                                      8,    0,    9, 0, 0, 0, 10, 0, 0, 0, 11, 0, 12, 0, 13, 0}));

    // A fresh board has zero registers, so the scroll word read after the two refused loads shows
    // that they changed nothing there.
    start();
    Bytes spoilt = image;
    spoilt[SOUND_CPU] = 0;
    EXPECT_FALSE(load(spoilt));
    EXPECT_FALSE(load(slice(image, 0, image.size() - 1)));
    EXPECT_EQ(word(SCROLL), 0);

    Bytes wide = image;
    // These are upper bytes of the four-byte sprite and tile offsets. Loading cuts both to 16
    // bits, 0x00FF0009 to 9 and 0xFF00000A to 10, so saving again gives the image as it was before
    // the change.
    wide[REGISTERS + 18] = wide[REGISTERS + 23] = 0xFF;
    ASSERT_TRUE(load(wide));
    EXPECT_EQ(word(SCROLL + 14), 8);
    EXPECT_EQ(board->videoHardware().spritePalette.getColorData16(1023), 0x1234);
    EXPECT_EQ(save(), image);
}

}  // namespace
