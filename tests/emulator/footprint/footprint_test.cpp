// What a board asks of the heap. This is a program of its own because it replaces operator new.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#include "bench/busy_title.h"
#include "tests/support/rom_set.h"

namespace {

size_t allocations = 0;
size_t bytesAllocated = 0;

}  // namespace

void* operator new(size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    bytesAllocated += size;
    return std::malloc(size);
}

void* operator new(size_t size) {
    if (void* memory = operator new(size, std::nothrow)) return memory;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { operator delete(memory); }

namespace {

TEST(Footprint, ABoardTakesUnderEightMegabytes) {
    for (const int32_t type : {TITLE_TYPE_BRIMLOR, TITLE_TYPE_HALVEX}) {
        bytesAllocated = 0;
        ASSERT_TRUE(kelemu_setupEmulator(type, nullptr, nullptr, 0));
        EXPECT_GT(bytesAllocated, 1'000'000u);
        EXPECT_LT(bytesAllocated, 8'000'000u);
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

    allocations = 0;
    kelemu_execEmulator(true);
    EXPECT_EQ(allocations, 0u);

    // The title is also what the speed is measured by, so it must really be at work.
    EXPECT_EQ(board->getWord(busy::FRAME_COUNT), frames + 1);
    EXPECT_NEAR(board->getWord(busy::TIMER_INTERRUPT_COUNT), interrupts + 9.2, 1);
    EXPECT_NEAR(board->frameCounters().sliceLoops, 127'555 / 10 / 4, 20);
    EXPECT_GT(*std::max_element(sound.begin(), sound.end()), 1'000);
}

}  // namespace
