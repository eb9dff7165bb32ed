/*
 * Sends a small record through the writer and the reader, which share its one list of fields and
 * so agree on order and size.
 */
#include "emulator/board/state_cursor.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct Record {
    int16_t level = 0;
    float gain = 0;
    std::array<uint8_t, 2> flags{};

    template <class Cursor>
    constexpr void fields(Cursor& at) {
        at(level, gain, flags);
    }
    bool operator==(const Record&) const = default;
};

TEST(StateCursor, PacksFieldsLittleEndianAndReadsThemBack) {
    Record record{-2, 1.0f, {7, 9}};
    std::array<uint8_t, recordSize<Record>()> image{};
    StateWriter{image.data()}(record);
    // The fields take 2 + 4 + 2 bytes, without the struct's padding.
    EXPECT_EQ(image, (std::array<uint8_t, 8>{0xFE, 0xFF, 0x00, 0x00, 0x80, 0x3F, 7, 9}));

    Record loaded;
    StateReader{image.data()}(loaded);
    EXPECT_EQ(loaded, record);
}

}  // namespace
