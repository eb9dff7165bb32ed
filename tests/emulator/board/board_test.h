// A board under test, with the buffers that a host would give it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "emulator/board/kelemu.h"
#include "emulator/board/title_driver_halvex.h"
#include "tests/support/rom_set.h"

// A test puts its images in roms, calls start(), and then works the board through the driver
// pointer and the kelemu_ calls alike. Until start() has run, board is null. TearDown releases the
// emulator, so no test inherits the board of the one before.
template <class Driver, class Roms>
class BoardTest : public testing::Test {
protected:
    static constexpr int32_t WIDTH = 512, HEIGHT = 256;

    void TearDown() override { kelemu_releaseEmulator(); }

    void start() {
        board = roms.template start<Driver>();
        ASSERT_NE(board, nullptr);
        kelemu_setDrawBuffer(pixels.data(), WIDTH, HEIGHT);
        // The size is passed in bytes: 2 * 1024 samples of two bytes make 4096, room for 1024
        // stereo frames.
        kelemu_setSoundBuffer(sound.data(), static_cast<int32_t>(sound.size() * sizeof sound[0]));
    }

    static void run(int frames = 1) {
        for (int i = 0; i < frames; ++i) kelemu_execEmulator(false);
    }
    static uint16_t word(uint32_t address) { return kelemu_getWord68000Memory(address); }
    static uint32_t status() { return kelemu_getExecuteStatus(EXEC_KIND_STATUS); }
    static uint32_t flags() { return kelemu_getExecuteStatus(EXEC_KIND_FLAGS); }

    static Bytes bytes(uint32_t address, uint32_t count) {
        Bytes result;
        for (uint32_t i = 0; i < count; ++i) result.push_back(kelemu_getByte68000Memory(address + i));
        return result;
    }

    Bytes save() {
        Bytes image(Driver::STATE_IMAGE_SIZE);
        EXPECT_EQ(board->saveState(image.data(), Driver::STATE_IMAGE_SIZE, nullptr), Driver::STATE_IMAGE_SIZE);
        return image;
    }
    static bool load(const Bytes& image) { return kelemu_loadState(image.data(), static_cast<int32_t>(image.size())); }

    Roms roms;
    Driver* board = nullptr;
    // The fill value marks untouched pixels, so a test can tell whether anything was drawn.
    std::vector<uint32_t> pixels = std::vector<uint32_t>(WIDTH * HEIGHT, 0x55555555);
    std::vector<int16_t> sound = std::vector<int16_t>(2 * 1024);
};

using HalvexTest = BoardTest<titleDriver_halvex, HalvexRoms>;

// The range must lie inside bytes, since the iterators are not checked.
inline Bytes slice(const Bytes& bytes, size_t offset, size_t count) {
    return {bytes.begin() + offset, bytes.begin() + offset + count};
}

// A colour word as a pixel of the frame buffer.
inline uint32_t pixelOf(uint16_t colour) {
    // The shift binds before the mask, so five bits are taken and scaled by 8: 31 becomes 248, not
    // 255. The bytes are then laid out in memory order, whatever the host's byte order.
    const auto level = [&](int shift) { return static_cast<uint8_t>((colour >> shift & 31) * 8); };
    return std::bit_cast<uint32_t>(std::array<uint8_t, 4>{level(0), level(5), level(10), 255});
}
