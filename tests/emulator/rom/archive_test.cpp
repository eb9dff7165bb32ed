/*
 * Checks the reading and writing of archives: a header of 32-bit words, holding a count and then
 * the packed sizes, sizes and checksums of the entries, followed by their data. Small files are
 * put together with plainFile and opened through read, which turns a refusal into nullopt, while
 * larger ones come from archive::write and go back through the same reader. The cipher and the
 * checksum are also called directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "emulator/board/state_cursor.h"
#include "emulator/rom/arc_file.h"
#include "tools/pack/archive_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Entries = std::vector<Bytes>;
using archive::PACKED_FLAG;

// Without a key a file under 2,048 bytes is read as it stands.
const ArchiveSettings PLAIN{{}, 0, 7};
// Four bytes or fewer give their carry-less product with the generator: 0x41414141 times 7 is 0x1C6C6C6C7, and the
// bit that sticks out is worth another 7.
constexpr uint32_t CHECKSUM_OF_AAAA = 0xC6C6C6C0;
// A literal, and then three bytes from ring position 0xFEE, where the literal has just gone.
const Bytes PACKED_AAAA{0, 0, 0, 0, 0x01, 'A', 0xEE, 0xF0};
const Bytes AAAA(4, 'A');

std::optional<Entries> read(const Bytes& file, const ArchiveSettings& settings = PLAIN) {
    arcFileClass reader;
    if (!reader.importArcFile(settings.readerInput(file))) return std::nullopt;
    return reader.getEntries();
}

// The header words go in as given, even where they contradict the data, which is how the damaged
// files are made.
Bytes plainFile(std::vector<uint32_t> header, const Entries& data = {}) {
    Bytes file(4 * header.size());
    StateWriter{file.data()}(header);
    for (const auto& bytes : data) file.insert(file.end(), bytes.begin(), bytes.end());
    return file;
}

// The alphabet is also the seed, so each run gets the same bytes. A small alphabet gives data with
// many repeats.
Bytes randomBytes(size_t count, uint32_t alphabet) {
    std::mt19937 random{alphabet};
    Bytes bytes(count);
    for (auto& byte : bytes) byte = static_cast<uint8_t>(random() % alphabet);
    return bytes;
}

TEST(Archive, OpensOneWorkedOutByHand) {
    // The chain starts at the last row, which is XORed with the key; every other row is XORed with the one before it.
    const Bytes file{
        0x13, 0x61, 0xDE, 0x30,  // 02 00 00 80  two entries, packed
        0xEC, 0x9E, 0x21, 0xCF,  // FF FF FF FF  packed sizes; an empty entry's is never used
        0xE4, 0x9E, 0x21, 0xCF,  // 08 00 00 00
        0xE4, 0x9E, 0x21, 0xCF,  // 00 00 00 00  unpacked sizes
        0xE0, 0x9E, 0x21, 0xCF,  // 04 00 00 00
        0xE0, 0x9E, 0x21, 0xCF,  // 00 00 00 00  checksums
        0x20, 0x58, 0xE7, 0x09,  // C0 C6 C6 C6
        0x20, 0x58, 0xE7, 0x09,  // 00 00 00 00  the second entry
        0x11, 0x61, 0xDE, 0xB0,  // 01 41 EE F0
    };
    // Offset 32 is where the last row begins: 0x01 ^ 0x10 gives 0x11, and the chain goes on at the
    // top with 0x02 ^ 0x11 = 0x13.
    EXPECT_EQ(read(file, {{0x10, 0x20, 0x30, 0x40}, 32, 7}), (Entries{{}, AAAA}));
}

// The key serves only for the first bytes from the start offset. After that each byte is XORed
// with the still enciphered byte one key length earlier, and the end of the file runs on into its
// beginning. In the first case 5 ^ 0x10 is 0x15, 1 ^ 0x20 is 0x21, and then 2 ^ 5 is 7. The file
// in the second case is shorter than the key and uses just five bytes of it.
TEST(Archive, CipherTouchesEveryByteOnceFromTheStartOffsetRound) {
    struct Case {
        Bytes key;
        size_t start;
        Bytes expected;
    };
    for (const Case& c : {Case{{0x10, 0x20}, 4, {0x21, 0x07, 0x02, 0x06, 0x15}},
                          {{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70}, 1, {0x51, 0x12, 0x23, 0x34, 0x45}}}) {
        Bytes file{1, 2, 3, 4, 5};
        archive::decipher(file, c.key, c.start);
        EXPECT_EQ(file, c.expected);
    }

    Bytes file(300);
    // After 256 key bytes the remaining zeros are XORed with zeros of the file and stay 0.
    archive::decipher(file, Bytes(300, 0xFF), 0);
    EXPECT_EQ(std::ranges::count(file, 0xFF), 256) << "the rest of a longer key is not used";
}

TEST(Archive, CipherMirrorsTheDecipheredStartOfAFileOf2048BytesOrMore) {
    for (const size_t size : {2047, 2048, 3000}) {
        Bytes file(size);
        Bytes expected(size);
        archive::decipher(file, Bytes{0x55}, 2040);
        expected[2040] = 0x55;
        // Within the first 2048 bytes the mirror of 2040 is 2047 - 2040 = 7, and 2040 keeps its
        // own value.
        if (size >= 2048) expected[7] = 0x55;
        EXPECT_EQ(file, expected) << size;
    }
}

TEST(Archive, ChecksumAddsTheMessageBitWithCarry) {
    // Generator 1 makes the register rotate. The 33rd bit meets the first as it comes round: 1 + 1 is 2, not 0.
    EXPECT_EQ(archive::checksum(Bytes{0x80, 0, 0, 0, 0x80}, 1), 2u << 7);
    EXPECT_EQ(arcFileClass{}.calculateCrc32(AAAA.data(), -1), 0);
}

TEST(Archive, AcceptsOddButReadableFiles) {
    // After the four bytes of prefix comes a flag byte, in which a 0 bit announces a reference of
    // two bytes. 0x00 0x0F means position 0 and length 15 + 3 = 18, and the ring begins as zeros.
    const Bytes fromZeroedRing{0, 0, 0, 0, 0x00, 0x00, 0x0F};
    // Position 0xFEE, length 1 + 3: the ring is not cleared between entries and still holds the
    // four letters of the first.
    const Bytes fromTheEntryBefore{0, 0, 0, 0, 0x00, 0xEE, 0xF1};
    Bytes withHalfAReference = PACKED_AAAA;
    withHalfAReference.push_back(0xEE);

    EXPECT_EQ(read(plainFile({0})), Entries{});
    EXPECT_EQ(read(plainFile({1, 0xFFFFFFFF, 4, CHECKSUM_OF_AAAA}, {AAAA, {9, 9}})), Entries{AAAA});
    EXPECT_EQ(read(plainFile({PACKED_FLAG | 1, 7, 18, 0}, {fromZeroedRing})), Entries{Bytes(18)});
    EXPECT_EQ(read(plainFile({PACKED_FLAG | 2, 9, 7, 4, 4, CHECKSUM_OF_AAAA, CHECKSUM_OF_AAAA},
                             {withHalfAReference, fromTheEntryBefore})),
              (Entries{AAAA, AAAA}));
}

TEST(Archive, RefusesDamagedFiles) {
    const auto packed = [](uint32_t packedSize, uint32_t size, uint32_t checksum = CHECKSUM_OF_AAAA) {
        return plainFile({PACKED_FLAG | 1, packedSize, size, checksum}, {PACKED_AAAA});
    };
    // The undamaged file has to open first, or the refusals below would prove nothing about the
    // damage.
    ASSERT_TRUE(read(packed(8, 4)));
    for (const auto& [what, file] : std::initializer_list<std::pair<const char*, Bytes>>{
             {"no bytes", {}},
             {"half a count", {0, 0}},
             {"header cut short", plainFile({1, 0, 0})},
             {"huge count", plainFile({0x7FFFFFFF, 0, 0, 0})},
             {"wrong checksum", packed(8, 4, CHECKSUM_OF_AAAA + 1)},
             {"stream yields too little", packed(8, 5)},
             {"reference yields too much", packed(8, 3)},
             {"literal yields too much", plainFile({PACKED_FLAG | 1, 7, 1, 0}, {Bytes{0, 0, 0, 0, 0xFF, 0, 0}})},
             {"stream beyond the file", packed(9, 4)},
             {"no room for the prefix", packed(3, 4)},
             {"negative packed size", packed(0xFFFFFFF8, 4)},
             {"negative size", packed(8, 0x80000004)},
             {"unpacked entry beyond the file", plainFile({1, 4, 5, CHECKSUM_OF_AAAA}, {AAAA})},
         })
        EXPECT_FALSE(read(file)) << what;

    // The file is 16 bytes of header and 8 of data, so 24 is the first offset past its end.
    for (const int32_t startOffset : {-1, 24}) EXPECT_FALSE(read(packed(8, 4), {{1}, startOffset, 7}));
}

TEST(Archive, ChecksAllSizesBeforeItUnpacksAnything) {
    // A second size of 5 passes the size check and fails only when its stream ends after 4 bytes,
    // with the first entry already kept. 0x7FFFFFFF fails before anything is unpacked. Entries can
    // therefore remain after a failure, and only the return value tells whether they are complete.
    for (const auto& [secondSize, entriesKept] : {std::pair{5u, 1u}, {0x7FFFFFFFu, 0u}}) {
        const Bytes file =
            plainFile({PACKED_FLAG | 2, 8, 8, 4, secondSize, CHECKSUM_OF_AAAA, 0}, {PACKED_AAAA, PACKED_AAAA});
        arcFileClass reader;
        EXPECT_FALSE(reader.importArcFile(PLAIN.readerInput(file)));
        EXPECT_EQ(reader.getEntries().size(), entriesKept);
    }
}

TEST(Archive, RefusesEntriesLargerThanABoardHoldsBeforeUnpackingAnyAndSaysWhich) {
    // Zeros pass their checksum at any length, and pack to an eighth of it.
    constexpr size_t MIB = 1 << 20;
    struct Row {
        std::vector<size_t> sizes;
        std::string refusal;
    };
    // The sum is followed entry by entry: 4 bytes and twice 12 MiB still fit in 32 MiB, and the
    // third 12 MiB does not, so entry 3 is the one named.
    for (const Row& row : std::initializer_list<Row>{
             {{16 * MIB}, ""},
             {{16 * MIB + 1}, "entry 0 unpacks to 16777217 bytes, more than the 16 MiB that a board holds"},
             {{16 * MIB, 16 * MIB}, ""},
             {{4, 12 * MIB, 12 * MIB, 12 * MIB},
              "entry 3 unpacks to 12582912 bytes, which takes the entries to 37748740 bytes, more than the 32 MiB "
              "that a board holds in all"},
         }) {
        Entries entries;
        for (const size_t size : row.sizes) entries.emplace_back(size);
        arcFileClass reader;
        const bool readable = row.refusal.empty();
        EXPECT_EQ(reader.importArcFile(PLAIN.readerInput(archive::write(entries, PLAIN))), readable) << row.refusal;
        EXPECT_EQ(reader.getEntries().size(), readable ? row.sizes.size() : 0) << row.refusal;
        EXPECT_EQ(reader.getRefusal(), row.refusal);
    }
    // Damage is not mistaken for size, nor is an earlier refusal kept.
    arcFileClass reader;
    reader.importArcFile(PLAIN.readerInput(archive::write(Entries{Bytes(16 * MIB + 1)}, PLAIN)));
    EXPECT_FALSE(reader.importArcFile(PLAIN.readerInput(plainFile({1, 0, 0}))));
    EXPECT_EQ(reader.getRefusal(), "");
}

TEST(ArchiveWriter, WritesWhatTheReaderReadsBack) {
    Entries entries{{}, {7}, {7, 7}, Bytes(10'000), {}, randomBytes(20'000, 256), randomBytes(20'000, 3)};
    // Repeats that are just within the ring's reach, and just beyond it.
    for (const size_t distance : {4095, 4096, 4097}) {
        Bytes& entry = entries.emplace_back(randomBytes(distance, 255));
        for (size_t i = 0; i < 100; ++i) entry.push_back(entry[i]);
    }
    for (const auto storage : {archive::Storage::PACKED, archive::Storage::UNPACKED}) {
        // The entries come to about 62,600 bytes, and the reader refuses an offset past the end,
        // so with 100,000 the file reads back only if the writer makes it longer than its data.
        for (const int32_t startOffset : {0, 1234, 100'000}) {
            const ArchiveSettings settings{randomBytes(13, 256), startOffset, 0x8D3A51C7};
            EXPECT_EQ(read(archive::write(entries, settings, storage), settings), entries);
        }
    }
    // Eight references and their flag byte turn 8 * 18 = 144 zeros into 17 bytes, so 10,000 zeros
    // take about 1,180 bytes before the header.
    EXPECT_LT(archive::write(Entries{Bytes(10'000)}, PLAIN).size(), 10'000 / 8);
}

TEST(ArchiveSettings, TakeOnlyAPossibleOffsetAndAWholeGenerator) {
    const auto settings = ArchiveSettings::parse("ab", 5, "0xF00d0001");
    ASSERT_TRUE(settings);
    EXPECT_THAT(*settings, testing::FieldsAre(Bytes{'a', 'b'}, 5, 0xF00D0001));
    // The text has to be 0x and exactly eight hexadecimal digits; a sign in place of a digit is
    // refused although the length is right.
    for (const char* generator : {"", "0x1234567", "0x123456789", "0012345678", "0x1234567G", "0x-1234567"})
        EXPECT_FALSE(ArchiveSettings::parse("ab", 5, generator)) << generator;
    // Cut to 32 bits, the second offset would turn into 0 and look valid.
    for (const int64_t offset : {-1LL, 1LL << 32}) EXPECT_FALSE(ArchiveSettings::parse("ab", offset, "0x00000001"));
}

}  // namespace
