/*
 * Checks what the kelemu_ calls promise a host: harmless calls when there is no board, limits on
 * the ROM images, the resets during set-up, and how much is written to the sound and draw buffers.
 * Set-up is tried both with success and with failure, and a shared helper then confirms that a
 * failed one leaves no board behind.
 */
#include <algorithm>
#include <cstdlib>

#include "emulator/board/rom_patch_qvessa.h"
#include "emulator/z80/z80.h"
#include "tests/emulator/board/board_test.h"

namespace {

class CallInterface : public HalvexTest {
protected:
    bool isDrawnInto() const { return std::count(pixels.begin(), pixels.end(), 0x55555555u) != std::ssize(pixels); }

    // Makes the calls with valid buffers, so that their silence comes from the lack of a board.
    // The pixels must still hold their marker on entry, so nothing may have been drawn earlier in
    // the test.
    void expectCallsDoNothing() {
        const Bytes image(titleDriver_halvex::STATE_IMAGE_SIZE);
        kelemu_setDrawBuffer(pixels.data(), WIDTH, HEIGHT);
        kelemu_setSoundBuffer(sound.data(), 4096);
        kelemu_setDifficulty(1);
        RomPatch_qvessa{}.setPatchData();
        kelemu_setupExCode();
        kelemu_setHighScore(100);
        kelemu_setByte68000Memory(0x07800D, 13);
        EXPECT_FALSE(load(image));
        EXPECT_EQ(kelemu_execEmulator(true), 0);
        // The results are joined with OR, so a single nonzero answer fails the check.
        EXPECT_EQ(
            kelemu_getGeneratedSoundSampleCount() | kelemu_get68000pc() | word(6) | word(0x07A000) | status() | flags(),
            0u);
        EXPECT_FALSE(isDrawnInto());
    }
};

TEST_F(CallInterface, DoesNothingWithoutABoard) {
    expectCallsDoNothing();
    ASSERT_TRUE(roms.setupEmulator(TITLE_TYPE_HALVEX));
    EXPECT_EQ(word(6), m68k::START);
    // A failed set-up also takes away the working board that was there before.
    EXPECT_FALSE(roms.setupEmulator(3));
    expectCallsDoNothing();
}

TEST_F(CallInterface, AnImageThatOverrunsItsRomFailsTheSetUp) {
    // An image that exactly fills its room is accepted; one byte more is refused.
    for (const auto& [entry, room] : {std::pair{25, 0x8000}, {24, 0x800}, {19, 0x10000}}) {
        SCOPED_TRACE(entry);
        HalvexRoms set;
        set.entries[entry].resize(room);
        EXPECT_TRUE(set.setupEmulator(TITLE_TYPE_HALVEX));
        set.entries[entry].resize(room + 1);
        EXPECT_FALSE(set.setupEmulator(TITLE_TYPE_HALVEX));
        expectCallsDoNothing();
    }
}

TEST_F(CallInterface, TakesFromNoImagesUpTo32) {
    for (const int32_t type : {TITLE_TYPE_BRIMLOR, TITLE_TYPE_HALVEX}) {
        // Null pointers are accepted with a count of zero, and the empty board can still run a
        // frame.
        EXPECT_TRUE(kelemu_setupEmulator(type, nullptr, nullptr, 0));
        run();
        for (const size_t count : {32, 33}) {
            roms.entries.resize(count);
            EXPECT_EQ(roms.setupEmulator(type), count == 32);
        }
    }
}

TEST_F(CallInterface, SetUpResetsTheSoundProcessorOnBuildingItAndTwiceMore) {
    // Each reset draws the refresh counter from the random generator.
    std::srand(11);
    std::rand();
    std::rand();
    const auto third = static_cast<uint16_t>(std::rand());
    // Seeding again replays the same sequence, so the third draw inside start() must equal the
    // third one taken above. Nothing else may draw in between.
    std::srand(11);
    start();
    EXPECT_EQ(getZ80_Reg()->r, third);
}

TEST_F(CallInterface, ASoundBufferGetsTheFramesThatFit) {
    start();
    // A stereo frame takes four bytes, and a partial one is left out: 3'495 bytes hold 873. 3'500
    // bytes would hold 875, but one run makes just 874.
    for (const auto& [size, frames] : {std::pair{3'500, 874}, {3'496, 874}, {3'495, 873}, {3, 0}, {-4, 0}}) {
        std::fill(sound.begin(), sound.end(), 1);
        kelemu_setSoundBuffer(sound.data(), size);
        run();
        EXPECT_EQ(kelemu_getGeneratedSoundSampleCount(), frames);
        // The silent output overwrites the ones with zeros, two samples a frame, and the rest of
        // the buffer must stay untouched.
        EXPECT_EQ(std::count(sound.begin(), sound.end(), 0), 2 * frames);
    }
    kelemu_setSoundBuffer(nullptr, 3'496);
    run();
    EXPECT_EQ(kelemu_getGeneratedSoundSampleCount(), 0);
}

TEST_F(CallInterface, DrawsOnlyWhenAskedAndWhereThePictureFits) {
    start();
    run();
    EXPECT_FALSE(isDrawnInto());
    // The negative pair has a positive product, so a check of the area alone would let it through.
    // The size that fits comes last because the pixels are not refilled between rounds.
    for (const auto& [width, height] : {std::pair{335, 256}, {336, 255}, {-512, -256}, {336, 256}}) {
        kelemu_setDrawBuffer(pixels.data(), width, height);
        kelemu_execEmulator(true);
        EXPECT_EQ(isDrawnInto(), width == 336 && height == 256) << width << " x " << height;
    }
    EXPECT_EQ(pixels[336 * 256 - 1], 0u);
    EXPECT_EQ(pixels[336 * 256], 0x55555555u);
}

}  // namespace
