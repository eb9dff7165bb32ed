/*
 * Pins down the saved state of the board: where each part lies in its 56,572 bytes, what a load
 * accepts, and that a board goes on from it exactly. The tests run small programs or write through
 * the bus, save, and then compare bytes or load the image again. Offsets are spelled out as
 * numbers, so a change of layout that would make older images unreadable fails here.
 */
#include "tests/emulator/board/board_test.h"

namespace {

using namespace m68k;
using StateImage = HalvexTest;

// Each offset builds on the size of the part before it, so one part that grows moves all that
// follow. The FM chip comes last, at 55,238.
constexpr size_t PALETTE = 32'780, REGISTERS = 36'364, MAIN_CPU = 36'390, SOUND_CPU = MAIN_CPU + 82,
                 SIGNAL_CPU = SOUND_CPU + 36, WORK_RAM = SIGNAL_CPU + 42, SOUND_RAM = WORK_RAM + 16'384,
                 SIGNAL_RAM = SOUND_RAM + 2'048, FM_CHIP = SIGNAL_RAM + 256;

TEST_F(StateImage, HasItsFieldsAtTheirOffsets) {
    start();
    // The values differ so that swapped fields show. The registers at 0x070004, 0x072004 and
    // 0x074004 are kept doubled and little-endian: 0x111 becomes 0x222, bytes 22 02. Words of
    // memory keep the 68000's order, high byte first.
    for (const auto& [address, value] : {std::pair{0x040000, 0x0102},
                                         {0x050000, 0x0304},
                                         {0x030000, 0x0506},
                                         {0x07A000, 7},
                                         {0x070004, 0x111},
                                         {0x072004, 0x222},
                                         {0x074004, 0x333},
                                         {0x07800C, 5},
                                         {0x07800C, 11}}) {
        board->setWord(address, value);
    }
    board->setWordRam32010(0, 0x0809);
    board->z80out(0, 0xA5);
    board->tms32010out(3, 0);

    // The filler shows that nothing is written past the end: byte 56,572 must still be 0xEE.
    Bytes image(60'000, 0xEE);
    uint8_t* end = nullptr;
    ASSERT_EQ(board->saveState(image.data(), 60'000, &end), 56'572);
    EXPECT_EQ(end, &image[56'572]);
    for (const auto& [offset, expected] :
         std::vector<std::pair<size_t, Bytes>>{{0, {'H', 'X', 'S', 'D', 0, 0, 0, 0, 1, 0, 0, 0}},
                                               {28'684, {1, 2}},
                                               {PALETTE, {3, 4}},
                                               {REGISTERS, {0x22, 2, 0, 0, 0x44, 4, 0, 0, 0x66, 6, 0, 0}},
                                               {REGISTERS + 12, {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0}},
                                               {MAIN_CPU + 72, {0x00, 0x04, 0, 0, 0x00, 0x27}},
                                               {SOUND_CPU, {'Z', '8', '0'}},
                                               {SIGNAL_CPU, {0, 0, 0xFE, 0x7E}},
                                               {WORK_RAM, {5, 6}},
                                               {SOUND_RAM, {7}},
                                               {SIGNAL_RAM, {8, 9}},
                                               {FM_CHIP + 9 * 136, {0xA5}},
                                               {56'572, {0xEE}}}) {
        EXPECT_EQ(slice(image, offset, expected.size()), expected) << "at " << offset;
    }
}

TEST_F(StateImage, ANewBoardGoesOnFromItAsTheOldOneDid) {
    // Both processors count without end and the interrupt handler spreads the counts over the
    // video memories, so every frame leaves a different state.
    roms.main(START, poke(0x07800C, 5) + setSr(0x2000) + count(0x030004) + Words{0x60F8});
    roms.main(INTERRUPT_ROUTINE, copy(0x030004, 0x07E002) + copy(0x030004, 0x072004) + copy(0x07A000, 0x050000) + RTE);
    roms.sound(0, {0x21, 0x00, 0x80, 0x34, 0x18, 0xFD});
    start();
    run(3);
    const Bytes early = save();
    run(3);
    const Bytes late = save();
    // If the two images were equal, the comparison after the reload would prove nothing.
    ASSERT_NE(early, late);

    start();
    const uint8_t* end = nullptr;
    ASSERT_TRUE(board->loadState(early.data(), 56'572, &end));
    EXPECT_EQ(end, early.data() + early.size());
    EXPECT_EQ(save(), early);
    run(3);
    EXPECT_EQ(save(), late);
}

TEST_F(StateImage, ARefusedOneChangesNothing) {
    start();
    const Bytes before = save();
    Bytes good = before;
    // The good image differs from the board in three places, so a load that copied anything before
    // refusing would show in the last save.
    for (const size_t offset : {size_t{12}, MAIN_CPU, WORK_RAM}) good[offset] = 1;

    // One byte is spoilt at a time: three in the header and one in the "Z80" mark.
    for (const size_t offset : {size_t{3}, size_t{4}, size_t{8}, SOUND_CPU + 2}) {
        Bytes spoilt = good;
        ++spoilt[offset];
        EXPECT_FALSE(load(spoilt)) << offset;
    }
    EXPECT_FALSE(load(slice(good, 0, good.size() - 1)));
    EXPECT_FALSE(kelemu_loadState(good.data(), -1));
    EXPECT_FALSE(kelemu_loadState(nullptr, 56'572));
    EXPECT_EQ(save(), before);
    // The unspoilt image loads, so the refusals came from the spoilt bytes and not from the three
    // changes.
    EXPECT_TRUE(load(good));
}

TEST_F(StateImage, IsNotWrittenIntoABufferThatIsTooSmall) {
    start();
    // One byte too few must give 0 and leave the whole buffer alone, not a partial image.
    Bytes buffer(56'571, 0xEE);
    EXPECT_EQ(board->saveState(buffer.data(), 56'571, nullptr), 0);
    EXPECT_EQ(buffer, Bytes(56'571, 0xEE));
}

TEST_F(StateImage, ItsRegistersAreMaskedAndItsPaletteShows) {
    start();
    Bytes image = save();
    // These 26 bytes reach exactly to MAIN_CPU. Bits that a register lacks must be gone after the
    // load, so 0xFFFFFFFF comes back as 0x0FFE or 0x1FFE, and a flag as 1.
    std::fill_n(&image[REGISTERS], 26, 0xFF);
    // This is the low byte of palette entry 0x400, which makes the colour 0x001F.
    image[PALETTE + 2 * 0x400 + 1] = 0x1F;
    ASSERT_TRUE(load(image));
    EXPECT_EQ(slice(save(), REGISTERS, 26), (Bytes{0xFE, 0x0F, 0, 0, 0xFE, 0x1F, 0, 0,    0xFE, 0x1F, 0, 0,    1,
                                                   0,    0,    0, 1, 0,    0,    0, 0xFF, 0xFF, 1,    0, 0xFF, 0xFF}));
    kelemu_execEmulator(true);
    EXPECT_EQ(pixels[100 * WIDTH + 100], pixelOf(0x001F));
}

}  // namespace
