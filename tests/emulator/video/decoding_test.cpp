// What the renderer tests do not reach: the unused decoder, and indexes out of range.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "emulator/video/gfx_chr_class.h"
#include "emulator/video/gfx_palette_class.h"

namespace {

TEST(CharacterSet, DecodesNibblesOnceAndFallsBackToCharacterZero) {
    std::vector<uint8_t> rom(2 * 128);
    rom[0] = 0x90;
    rom[128] = 0x12;
    rom[255] = 0xEF;
    gfxChrClass set;
    // Sixteen by sixteen pens of four bits take 128 bytes, so the ROM holds characters 0 and 1.
    ASSERT_TRUE(set.setup(rom.data(), 256, 16, 16, 4, {}));
    set.decodeChr_halvex(1);  // Of another size.
    for (const int32_t character : {-1, 0, 1, 2}) set.decodeChr_quorrin(character);
    // Changed after the first decoding: the second call must not read it again, so the pens stay 1
    // and 2.
    rom[128] = 0;
    set.decodeChr_quorrin(1);

    const uint8_t* const pens = set.getDecodeData(1);
    EXPECT_EQ((std::array{pens[0], pens[1], pens[254], pens[255]}), (std::array<uint8_t, 4>{1, 2, 14, 15}));
    // Character 2 does not exist, so its data is that of character 0, which begins with 9.
    EXPECT_EQ(set.getDecodeData(2)[0], 9);
    EXPECT_FALSE(set.setup(rom.data(), 127, 16, 16, 4, {}));
}

TEST(Palette, CachesOnlyWhatItIsToldToDecode) {
    const std::array<uint8_t, 6> ram{1, 2, 3, 4, 5, 6};
    gfxPaletteClass palette;
    ASSERT_TRUE(palette.setup(ram.data(), 6, 16, 3));
    palette.decode(2, 0xFFFFFFFF);
    palette.decode(0, 1);
    // Entry 1 stays 0 although RAM holds 0x0304, since neither call selects it, and entry 3 lies
    // past the six bytes.
    for (const auto& [index, word] : {std::pair{0, 0x0102}, {1, 0}, {2, 0x0506}, {3, 0}}) {
        EXPECT_EQ(palette.getColorData16(index), word);
    }
}

}  // namespace
