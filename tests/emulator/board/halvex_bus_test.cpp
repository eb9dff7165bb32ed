// The main title's memory map and ports, and the base's buses under them.
#include "tests/emulator/board/board_test.h"

namespace {

// Puts known values at the edges of the ROMs: on both sides of 0x020000, in the last word below
// work RAM, in the last byte below the sound processor's RAM, and in the last word of the signal
// program.
class HalvexBus : public HalvexTest {
protected:
    void SetUp() override {
        roms.main(0x01FFFE, {0x1122});
        roms.main(0x020000, {0x3344});
        roms.main(0x02FFFE, {0x5566});
        roms.sound(0x7FFF, {0x77});
        roms.signal(0x7FF, {0x8899});
        start();
    }
};

TEST_F(HalvexBus, EachRegionTakesTheWritesOfItsSizes) {
    // The end is the last address inside the region, not the one after it.
    struct Region {
        uint32_t start, end;
        bool takesBytes;
    };
    for (const auto& [first, end, takesBytes] :
         {Region{0x030000, 0x033FFF, true}, {0x040000, 0x040FFF, false}, {0x050000, 0x050DFF, false}}) {
        SCOPED_TRACE(first);
        board->setLongWord(first, 0x01020304);
        // An odd address is allowed and the bytes go where they fall: 05 replaces the 04 and 06
        // lands one byte further on. The byte write then counts in work RAM alone, which gives
        // 01070305 there and 01020305 in the other two.
        board->setWord(first + 3, 0x0506);
        board->setByte(first + 1, 0x07);
        EXPECT_EQ(board->getLongWord(first), takesBytes ? 0x01070305u : 0x01020305u);
        EXPECT_EQ(board->getByte(first + 4), 0x06);

        // Across the end, only the bytes inside count.
        board->setLongWord(end - 1, 0xA1A2A3A4);
        EXPECT_EQ(board->getLongWord(end - 1), 0xA1A20000);
        board->setWord(end, 0xB1B2);
        EXPECT_EQ(board->getWord(end), 0xB100);
        EXPECT_EQ(board->getByte(end + 1), 0);
    }
}

TEST_F(HalvexBus, RomGivesWayOnlyToDirectWrites) {
    board->setLongWord(0x01FFFE, 0);
    // The byte call goes over the bus and is ignored by ROM like any program's write, whereas the
    // word call below writes to memory directly.
    kelemu_setByte68000Memory(0x020000, 0);
    EXPECT_EQ(board->getLongWord(0x01FFFE), 0x11223344u);
    kelemu_setWord68000Memory(0x020000, 0xABCD);
    EXPECT_EQ(word(0x020000), 0xABCD);

    // With 0xEEEE in the first word of work RAM, the long read below shows that an access running
    // out of ROM gets zeros and not the neighbour's bytes.
    kelemu_setWord68000Memory(0x030000, 0xEEEE);
    EXPECT_EQ(board->getLongWord(0x02FFFE), 0x55660000u);
    kelemu_setWord68000Memory(0x040000, 0xEEEE);
    EXPECT_EQ(word(0x040000), 0) << "a direct write reached a device";
}

TEST_F(HalvexBus, UnmappedAddressesReadZero) {
    // Gives work RAM a value that would show if 0x1030000 were cut to 24 bits and read as
    // 0x030000.
    board->setWord(0x030000, 0xFFFF);
    for (const uint32_t address :
         {0x034000u, 0x041000u, 0x050E00u, 0x070006u, 0x076000u, 0x07B000u, 0x07E006u, 0x1030000u, 0xFFFFFFFFu}) {
        board->setLongWord(address, 0x12345678);
        board->setWord(address, 0x1234);
        EXPECT_EQ(board->getByte(address) | board->getWord(address) | board->getLongWord(address), 0u)
            << std::hex << address;
    }
}

TEST_F(HalvexBus, EachLayerHasItsOwnScrollRegisters) {
    for (uint32_t layer = 0; layer < 3; ++layer)
        board->setLongWord(0x070000 + 0x2000 * layer, 0x10002000 + 0x10001 * layer);
    for (uint32_t layer = 0; layer < 3; ++layer) {
        const uint32_t group = 0x070000 + 0x2000 * layer;
        EXPECT_EQ(word(group), 0x1000 + layer);
        // The second register answers at three addresses, offsets 1 to 3, while offset 0 alone
        // belongs to the first.
        for (const uint32_t y : {1, 2, 3}) EXPECT_EQ(word(group + y), 0x2000 + layer);
        board->setWord(group, 5);
        board->setWord(group + 3, 6);
        EXPECT_EQ(board->getLongWord(group), 0x00050006u);
        // A long access counts at the start of the group only, and byte reads give zero.
        EXPECT_EQ(board->getLongWord(group + 2) | board->getByte(group + 1) | word(group + 4), 0u);
    }
}

TEST_F(HalvexBus, TheDataPortsReachTheSelectedWordOfTheSelectedBank) {
    constexpr size_t BACKGROUND = 12, FOREGROUND = 16'396, TEXT = 24'588;  // In a state image.
    // The offset is cut to the size of the memory it selects: 0xF801 means word 1 of the text RAM,
    // which is byte 2, but word 0x801 of the other two, which is byte 0x1002.
    for (const uint32_t offsetRegister : {0x070004, 0x072004, 0x074004}) board->setWord(offsetRegister, 0xF801);
    board->setWord(0x07E000, 0x0102);
    board->setWord(0x07E002, 0x0304);
    // The value 9 selects the second background bank, 0x2000 bytes further on, and 0xFF08 below
    // returns to the first; the high byte of that word has no effect. The foreground has no second
    // bank, so its write lands at 0x1002 even with 9 selected.
    board->setByte(0x07800D, 9);
    EXPECT_EQ(word(0x07E002), 0);
    board->setWord(0x07E002, 0x0506);
    board->setWord(0x07E004, 0x0708);
    board->setWord(0x07800C, 0xFF08);
    EXPECT_EQ(word(0x07E002), 0x0304);

    const Bytes image = save();
    EXPECT_EQ(slice(image, TEXT + 0x0002, 2), (Bytes{1, 2}));
    EXPECT_EQ(slice(image, BACKGROUND + 0x1002, 2), (Bytes{3, 4}));
    EXPECT_EQ(slice(image, BACKGROUND + 0x3002, 2), (Bytes{5, 6}));
    EXPECT_EQ(slice(image, FOREGROUND + 0x1002, 2), (Bytes{7, 8}));
}

TEST_F(HalvexBus, KeysAndSwitchesShowOnTheirPorts) {
    kelemu_setKeyInputData(KEY_LEFT | KEY_BOMB | 0x80 | KEY_SYSTEM_1 | 0x20000 | KEY_SYSTEM_3);
    EXPECT_EQ(word(0x078004), 0x24);
    // The port answers to a word read at its own address. A long read finds it in the upper half
    // with zero below.
    EXPECT_EQ(board->getLongWord(0x078004), 0x00240000u);
    EXPECT_EQ(board->getByte(0x078005), 0);
    EXPECT_EQ(board->z80in(0x10), 0x48);

    // The value is stored under 0x10, the low byte. Port 0x10 itself keeps showing the keys, but
    // 0x210 is not that port and falls through to the stored value.
    kelemu_setZ80PortData(0x110, 0x5A);
    EXPECT_EQ(board->z80in(0x210), 0x5A) << "ports are compared whole, and switches indexed by the low byte";
    EXPECT_EQ(board->z80in(0x50), 0x80);
    // Difficulties 0 and 1 are exchanged on the switches, and whatever is not 0, 1 or 3 reads as
    // 2, even -1.
    for (const auto& [difficulty, dip] : {std::pair{0, 0x81}, {1, 0x80}, {3, 0x83}, {2, 0x82}, {4, 0x82}, {-1, 0x82}}) {
        kelemu_setDifficulty(difficulty);
        EXPECT_EQ(board->z80in(0x50), dip) << difficulty;
    }
}

TEST_F(HalvexBus, SoundRamIsSharedOnLowBytes) {
    board->setLongWord(0x07A000, 0x11223344);
    board->setByte(0x07A003, 0xFF);
    // The odd bytes 0x22 and 0x44 are the ones stored, and the sound processor reads them low byte
    // first. The byte write of 0xFF did not get through, nor does a long read see the RAM.
    EXPECT_EQ(board->getWordZ80(0x8000), 0x4422);
    EXPECT_EQ(board->getLongWord(0x07A000), 0u);

    // A word write that begins in ROM is dropped whole, so 0x22 survives at 0x8000, although a
    // word read from the same place joins ROM and RAM.
    board->setWordZ80(0x7FFF, 0xFFFF);
    EXPECT_EQ(board->getWordZ80(0x7FFF), 0x2277);
    board->setLongWord(0x07AFFE, 0x00550066);
    EXPECT_EQ(board->getWordZ80(0x87FF), 0x0055);
    board->setWordZ80(0x87FF, 0x9988);
    EXPECT_EQ(bytes(0x07AFFE, 2), (Bytes{0x88, 0x88}));
    EXPECT_EQ(board->getByteZ80(0x8800), 0);
}

TEST_F(HalvexBus, TheLinkReachesRomAndWorkRamOnly) {
    board->tms32010out(0, 0x4000);
    EXPECT_EQ(board->tms32010in(1), 0x3344);
    // The top three bits choose a block of 64 KB and the other thirteen a word in it. 0x2001 gives
    // 0x010000 + 2 * 1, and 0x7FFF gives 0x030000 + 2 * 0x1FFF = 0x033FFE. Hence 0x8000 means
    // 0x040000, a device, which the link does not reach.
    for (const auto& [link, address] : {std::pair{0x2001, 0x010002}, {0x7FFF, 0x033FFE}}) {
        board->tms32010out(0, link);
        board->tms32010out(1, 0xBEEF);
        EXPECT_EQ(word(address), 0xBEEF);
    }
    board->tms32010out(0, 0x8000);
    board->tms32010out(1, 0xBEEF);
    EXPECT_EQ(board->tms32010in(1) | word(0x040000), 0);

    // The rows share one state, so their order matters: 0 raises the answer to 1 and 0x8001 drops
    // it to 0, while 1 and 0x7FFF leave the previous answer standing.
    for (const auto& [value, bio] : {std::pair{1, 0}, {0, 1}, {0x7FFF, 1}, {0x8001, 0}}) {
        board->tms32010out(3, value);
        EXPECT_EQ(board->tms32010in(3), bio) << value;
    }
}

TEST_F(HalvexBus, TheSignalProcessorHasAnUpperPageThatIsNotSaved) {
    EXPECT_EQ(board->getWord32010(0x42), 0xA0FF);
    EXPECT_EQ(board->getWord32010(0x44), 0x7F00);
    EXPECT_EQ(board->getWord32010(0xFFE), 0x8899);

    const Bytes before = save();
    // Offsets count bytes: 0x1FE is the last word that is kept, and 0x200 lies outside.
    for (const uint32_t offset : {0x100, 0x1FE, 0x200}) {
        board->setWordRam32010(offset, 0x1234);
        EXPECT_EQ(board->getWordRam32010(offset), offset < 0x200 ? 0x1234 : 0);
    }
    EXPECT_EQ(save(), before);
    EXPECT_EQ(board->getWord32010(0x1100), 0);
}

TEST(EmuMem, KeepsRamBehindRomInBothByteOrders) {
    emuMem memory;
    EXPECT_FALSE(memory.allocMem(-1, 8));
    ASSERT_TRUE(memory.allocMem(8, 4));
    const Bytes data{1, 2, 3, 4};
    EXPECT_FALSE(memory.importRomData(5, data.data(), 4));
    // Adding the length to this offset in 32 bits would wrap round to 3 and seem to fit.
    EXPECT_FALSE(memory.importRomData(0xFFFFFFFF, data.data(), 4));
    EXPECT_TRUE(memory.importRomData(4, data.data(), 4));
    memory.setWordRamLE(0, 0x0605);
    memory.setWordRamBE(2, 0x0708);
    // The read starts two bytes before the end of the 8-byte ROM and runs on into RAM, so it joins
    // 03 04 with the 05 06 stored low byte first.
    EXPECT_EQ(memory.getLongWordRomBE(6), 0x03040506u);
    EXPECT_EQ(memory.getLongWordRamLE(0), 0x08070605u);
}

TEST_F(HalvexBus, ReleaseLeavesAnEmptyBoardAndCanBeRepeated) {
    board->release();
    board->release();
    // Naming the base class skips the title's own memory map and asks the bus beneath it directly.
    EXPECT_EQ(board->titleDriverBase::getWord(0x020000) | board->getByteZ80(0x7FFF) | board->getWord32010(0), 0);
    run();
    EXPECT_EQ(word(0x020000), 0);
}

}  // namespace
