// What a board asks of the heap.
#include <gtest/gtest.h>

#include <algorithm>

#include "bench/busy_title.h"
#include "tests/support/heap_use.h"
#include "tests/support/rom_set.h"

namespace {

TEST(Footprint, ABoardTakesUnderEightMegabytes) {
    for (const int32_t type : {TITLE_TYPE_BRIMLOR, TITLE_TYPE_HALVEX}) {
        heapUse = {};
        ASSERT_TRUE(kelemu_setupEmulator(type, nullptr, nullptr, 0));
        EXPECT_GT(heapUse.bytes, 1'000'000u);
        EXPECT_LT(heapUse.bytes, 8'000'000u);
    }
}

TEST(Footprint, TheSetUpFailsWhicheverLargeBlockIsRefused) {
    // The first board of a process also builds the tables that all of them share.
    kelemu_setupEmulator(TITLE_TYPE_HALVEX, nullptr, nullptr, 0);
    for (const int32_t type : {TITLE_TYPE_BRIMLOR, TITLE_TYPE_HALVEX}) {
        heapUse = {};
        ASSERT_TRUE(kelemu_setupEmulator(type, nullptr, nullptr, 0));
        ASSERT_GT(heapUse.largeBlocks, 0u);
        for (size_t block = heapUse.largeBlocks; block > 0; --block) {
            heapUse = {.refusedBlock = block};
            EXPECT_FALSE(kelemu_setupEmulator(type, nullptr, nullptr, 0)) << "type " << type << ", block " << block;
            kelemu_execEmulator(true);
        }
    }
}

TEST(Footprint, ABusyFrameAllocatesNothing) {
    titleDriverBase* const board = busy::start();
    ASSERT_NE(board, nullptr);
    std::vector<uint32_t> pixels(512 * 256);
    std::vector<int16_t> sound(2 * 874);
    kelemu_setDrawBuffer(pixels.data(), 512, 256);
    kelemu_setSoundBuffer(sound.data(), 4 * 874);
    const int frames = board->getWord(busy::FRAME_COUNT), interrupts = board->getWord(busy::TIMER_INTERRUPT_COUNT);

    heapUse = {};
    kelemu_execEmulator(true);
    EXPECT_EQ(heapUse.allocations, 0u);

    // The title is also what the speed is measured by, so it must really be at work.
    EXPECT_EQ(board->getWord(busy::FRAME_COUNT), frames + 1);
    EXPECT_NEAR(board->getWord(busy::TIMER_INTERRUPT_COUNT), interrupts + 9.2, 1);
    EXPECT_NEAR(board->frameCounters().sliceLoops, 127'555 / 10 / 4, 20);
    EXPECT_GT(*std::max_element(sound.begin(), sound.end()), 1'000);
}

}  // namespace
