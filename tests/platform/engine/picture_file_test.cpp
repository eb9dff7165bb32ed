// Reading pictures from outside: every way a file can be damaged, cut short, lie or go on for ever ends at once.
#include <gmock/gmock.h>
#include <webp/encode.h>

#include <cstring>
#include <string>

#include "platform/engine/base/file_utils.h"
#include "platform/engine/render/bitmap.h"
#include "tests/support/png_parts.h"
#include "tests/support/webp_parts.h"

namespace engine {
namespace {

using testing::HasSubstr;
using namespace png_parts;

// Rows of eight-bit RGBA, each after its filter byte (none).
Bytes rgbaRows(const Bitmap& straight) {
    // Shifting the pixel's value, rather than reading its memory, puts out red, green, blue and
    // alpha in that order whatever the machine's byte order. The result has height * (1 + 4 *
    // width) bytes, so 64 x 64 gives 64 * 257 = 16,448.
    Bytes raw;
    for (int y = 0; y < straight.height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < straight.width; ++x)
            for (int shift = 0; shift < 32; shift += 8)
                raw.push_back(static_cast<uint8_t>(straight.row(y)[x] >> shift));
    }
    return raw;
}

// Each pixel another colour, and straight, as a file stores it.
Bitmap pattern(int width, int height, uint8_t alpha = OPAQUE) {
    // Each product is cut to one byte before it is shifted, so no channel spills into the next:
    // the pixel at (1, 1) has red 37, green 59 and blue 22. As 37 is odd, red runs through all 256
    // values before it repeats, and pixels of one row match again only 256 columns apart.
    Bitmap bitmap;
    bitmap.reset(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.row(y)[x] = static_cast<Pixel>(x * 37 % 256 | (y * 59 % 256) << 8 | ((x + y) * 11 % 256) << 16 |
                                                  Pixel{alpha} << 24);
    return bitmap;
}

// Changes its own copy, so a caller can still use the straight picture afterwards. Expected pixels
// come from toPixel, so a decoded picture has to agree with that function's rounding exactly.
Bitmap premultiplied(Bitmap straight) {
    for (Pixel& pixel : straight.pixels) pixel = toPixel(colorOf(pixel), alphaOf(pixel));
    return straight;
}

// The header comes from the bitmap and the packed pixels from the caller, and nothing checks that
// they agree. Tests use this to put a sound header before data that is short, unfinished or
// garbage.
Bytes rgbaPng(const Bitmap& straight, const Bytes& idat) {
    return joined({header(straight.width, straight.height, 8, RGBA), chunk("IDAT", idat), chunk("IEND", {})});
}

Bytes rgbaPng(const Bitmap& straight) { return rgbaPng(straight, packed(rgbaRows(straight))); }

// Adam7 rows of eight-bit grey, from a function of the pixel's place.
Bytes interlacedGreyRows(int width, int height) {
    // One column of these tables describes one pass: index 2 starts at column 0 of row 4 and takes
    // every fourth column of every eighth row. All four tables must keep the same order.
    constexpr int FIRST_X[] = {0, 4, 0, 2, 0, 1, 0}, FIRST_Y[] = {0, 0, 4, 0, 2, 0, 1};
    constexpr int STEP_X[] = {8, 8, 4, 4, 2, 2, 1}, STEP_Y[] = {8, 8, 8, 4, 4, 2, 2};
    Bytes raw;
    for (int pass = 0; pass < 7; ++pass) {
        // A pass without columns has no rows in the file, not even filter bytes. Without this line
        // a picture one pixel wide would get a stray zero from the second pass, which starts at
        // column 4, and all later rows would be read from the wrong place. A pass without rows
        // needs no such test, because the loop below does not run.
        if (FIRST_X[pass] >= width) continue;
        for (int y = FIRST_Y[pass]; y < height; y += STEP_Y[pass]) {
            raw.push_back(0);
            // The cast keeps the low byte, so column 16 of row 0 gives 256, stored as 0. The test
            // that uses these rows works out its expected level with the same expression and cast.
            for (int x = FIRST_X[pass]; x < width; x += STEP_X[pass]) raw.push_back(static_cast<uint8_t>(x * 16 + y));
        }
    }
    return raw;
}

// A caller that passes a fault judges a refusal itself. Without one, a refusal counts as a test
// failure here, together with its reason, so tests that expect a picture can go straight to
// value().
std::optional<Bitmap> decoded(const Bytes& file, std::string* fault = nullptr) {
    std::string why;
    std::optional<Bitmap> picture = decodePicture(file, &why);
    if (fault)
        *fault = why;
    else if (!picture)
        ADD_FAILURE() << why;
    return picture;
}

TEST(PictureFile, ReadsEveryKindOfPngPixelAsPremultipliedRgba) {
    const Bitmap straight = pattern(5, 3, 128);
    EXPECT_EQ(decoded(rgbaPng(straight)).value().pixels, premultiplied(straight).pixels);

    // Two palette entries, the second half transparent; one-bit indices 1, 0, 1 packed from the high bit.
    const Bytes paletted =
        joined({header(3, 1, 1, PALETTE), chunk("PLTE", {10, 20, 30, 200, 100, 0}), chunk("tRNS", {255, 128}),
                chunk("IDAT", packed({0, 0b1010'0000})), chunk("IEND", {})});
    // Entry 1 has alpha 128 and entry 0 has 255, so the middle pixel is the opaque one. The six
    // bytes of PLTE are the two entries in order.
    EXPECT_THAT(decoded(paletted).value().pixels,
                testing::ElementsAre(toPixel({200, 100, 0}, 128), toPixel({10, 20, 30}), toPixel({200, 100, 0}, 128)));

    // Sixteen-bit grey with alpha keeps the high bytes.
    const Bytes greyAlpha =
        joined({header(1, 1, 16, GREY_ALPHA), chunk("IDAT", packed({0, 0x40, 0x01, 0xFF, 0xFE})), chunk("IEND", {})});
    // Grey 0x4001 becomes 0x40 in all three colours and alpha 0xFFFE becomes 0xFF; the low bytes
    // 0x01 and 0xFE are dropped.
    EXPECT_THAT(decoded(greyAlpha).value().pixels, testing::ElementsAre(toPixel({0x40, 0x40, 0x40}, 0xFF)));

    // Metadata, however long, is skipped unread.
    Bytes metadata(300 << 10, 'x');
    // The zero ends a keyword of three letters, so the chunk begins as a text chunk should. The
    // zTXt chunk below has a last byte that cannot begin a zlib stream, which matters only to a
    // reader that tries to unpack it.
    metadata[3] = 0;
    const Bytes rgb = joined({header(2, 1, 8, RGB), chunk("iTXt", metadata), chunk("zTXt", {'k', 0, 0, 0xFF}),
                              chunk("IDAT", packed({0, 1, 2, 3, 4, 5, 6})), chunk("IEND", {})});
    EXPECT_THAT(decoded(rgb).value().pixels, testing::ElementsAre(toPixel({1, 2, 3}), toPixel({4, 5, 6})));
}

TEST(PictureFile, AnInterlacedPngOfAnySizeIsReadWhole) {
    // The sizes leave different passes empty: 1 x 1 has only the first, and 2 x 2 has the first
    // and the last two. 8 x 8 is one whole tile of the pattern, and 17 x 13 ends in the middle of
    // tiles both ways.
    for (auto [width, height] : {std::pair{1, 1}, {1, 9}, {9, 1}, {2, 2}, {3, 5}, {8, 8}, {17, 13}}) {
        const Bytes file = joined({header(width, height, 8, GREY, true),
                                   chunk("IDAT", packed(interlacedGreyRows(width, height))), chunk("IEND", {})});
        const std::optional<Bitmap> picture = decoded(file);
        ASSERT_TRUE(picture) << width << " x " << height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const auto level = static_cast<uint8_t>(x * 16 + y);
                EXPECT_EQ(picture->row(y)[x], toPixel({level, level, level})) << x << ", " << y;
            }
    }
}

TEST(PictureFile, AHostilePngIsRefusedWithAReason) {
    const Bitmap straight = pattern(64, 64);
    const Bytes idat = packed(rgbaRows(straight));
    const Bytes good = rgbaPng(straight, idat);
    const Bytes half(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    Bytes text(64 << 10, 'x');
    text[3] = 0;
    Bytes manyTexts = joined({header(64, 64, 8, RGBA)});
    // Adds chunks until the file reaches a mebibyte, which takes sixteen of 64 KiB each. No pixels
    // and no IEND follow, so the reader gets through well-formed text and then runs out of file.
    for (const Bytes textChunk = chunk("tEXt", text); manyTexts.size() < (1 << 20);)
        manyTexts.insert(manyTexts.end(), textChunk.begin(), textChunk.end());
    Bytes endlessChunk = joined({header(64, 64, 8, RGBA)});
    // This is the greatest length that PNG allows a chunk, so the number is not malformed in
    // itself; only a hundred bytes of data follow it. A reader must not set memory aside on the
    // strength of such a claim.
    appendBigEndian(endlessChunk, 0x7FFFFFFF);
    endlessChunk.insert(endlessChunk.end(), {'I', 'D', 'A', 'T'});
    endlessChunk.insert(endlessChunk.end(), idat.begin(), idat.begin() + 100);
    const Bytes raw = rgbaRows(straight);
    // A row takes 1 + 64 * 4 = 257 bytes, so 1,000 bytes hold three whole rows and 229 bytes of
    // the fourth.
    const Bytes firstRows(raw.begin(), raw.begin() + 1000);

    struct Row {
        const char* what;
        Bytes file;
        const char* fault;
    };
    // The pixels here unpack to 16,448 bytes, and one row of 4,097 pixels needs 16,389, so the
    // picture that is too wide is not refused for want of data.
    const Row rows[] = {
        // The signature, a header, one complete text chunk, and then the end of the file.
        {"text then nothing", joined({header(64, 64, 8, RGBA), chunk("tEXt", {'a', 0, 'b'})}), "cut short"},
        {"nothing after the header", joined({header(64, 64, 8, RGBA)}), "cut short"},
        {"half a file", half, ""},
        {"the signature alone", joined({}), "neither"},
        {"a megabyte of text chunks", manyTexts, "cut short"},
        {"a chunk that claims two gigabytes", endlessChunk, ""},
        {"pixels for fewer rows", rgbaPng(straight, packed(firstRows)), ""},
        {"a stream that stops short", rgbaPng(straight, packed(firstRows, 0, false)), ""},
        {"too wide", joined({header(4097, 1, 8, RGBA), chunk("IDAT", idat), chunk("IEND", {})}), ""},
        {"too high", joined({header(1, 4097, 8, RGBA), chunk("IDAT", idat), chunk("IEND", {})}), ""},
        {"two billion wide", joined({header(0x7FFFFFFF, 0x7FFFFFFF, 8, RGBA), chunk("IDAT", idat)}), ""},
        {"no width", joined({header(0, 64, 8, RGBA), chunk("IDAT", idat), chunk("IEND", {})}), ""},
        {"a depth that does not exist", joined({header(64, 64, 7, RGBA), chunk("IDAT", idat)}), ""},
        {"a bad header checksum", joined({chunk("IHDR", {0, 0, 0, 64, 0, 0, 0, 64, 8, RGBA, 0, 0, 0}, false)}), ""},
        {"a bad pixel checksum", joined({header(64, 64, 8, RGBA), chunk("IDAT", idat, false), chunk("IEND", {})}), ""},
        {"pixels that do not unpack", rgbaPng(straight, Bytes(idat.size(), 0xFF)), ""},
        {"a palette picture without a palette", joined({header(4, 4, 8, PALETTE), chunk("IDAT", packed(Bytes(20, 0)))}),
         ""},
        {"an unknown critical chunk", joined({header(64, 64, 8, RGBA), chunk("CRIT", {}), chunk("IDAT", idat)}), ""},
    };
    for (const Row& row : rows) {
        std::string fault;
        EXPECT_FALSE(decoded(row.file, &fault)) << row.what;
        // The row's text is only a part of the reason, and the second matcher asks for a reason
        // whatever that part is.
        EXPECT_THAT(fault, testing::AllOf(HasSubstr(row.fault), testing::Not(testing::IsEmpty()))) << row.what;
    }
}

// libpng goes on after a warning, and a file can raise one for each of its chunks, so more than sixteen is an error.
TEST(PictureFile, APngThatRaisesMoreThanSixteenWarningsIsRefused) {
    const Bitmap straight = pattern(8, 8);
    // Both sides of the limit are tried, so a change by one in either direction fails.
    for (const auto& [damagedChunks, read] : {std::pair{16, true}, {17, false}}) {
        Bytes file = joined({header(8, 8, 8, RGBA)});
        const auto append = [&file](const Bytes& part) { file.insert(file.end(), part.begin(), part.end()); };
        // The text itself is well formed, so the wrong checksum is the only thing to warn about. A
        // tEXt chunk is ancillary, which lets libpng drop it and go on.
        for (int count = 0; count < damagedChunks; ++count) append(chunk("tEXt", {'a', 0, 'b'}, false));
        append(chunk("IDAT", packed(rgbaRows(straight))));
        append(chunk("IEND", {}));
        std::string fault;
        EXPECT_EQ(decoded(file, &fault).has_value(), read) << damagedChunks << " damaged chunks: " << fault;
        if (!read) {
            // The whole text is compared, so a refusal for another reason does not pass as this
            // one.
            EXPECT_EQ(fault, "too many warnings");
        }
    }
}

TEST(PictureFile, APngIsReadNoFurtherThanItsLastRow) {
    // The pixels' stream goes on with 64 MiB of zeros, in chunks of the usual size. The last chunk's checksum is wrong,
    // so a reader that went on to it would refuse the picture.
    const Bitmap straight = pattern(512, 16);
    // The picture needs 16 * (1 + 512 * 4) = 32,784 bytes of the stream; all the zeros lie beyond
    // them.
    const Bytes file =
        joined({header(512, 16, 8, RGBA), pixelChunks(packed(rgbaRows(straight), 64 << 20), false), chunk("IEND", {})});
    std::string fault;
    const std::optional<Bitmap> picture = decoded(file, &fault);
    ASSERT_TRUE(picture) << fault;
    EXPECT_EQ(picture->pixels, premultiplied(straight).pixels);
}

Bytes webp(const Bitmap& straight) {
    uint8_t* file = nullptr;
    // WebP's lossless encoder may change the colours of fully transparent pixels. The pictures
    // given to it here have alpha 200 or 255, so an exact comparison holds. The cast hands over
    // the pixels as they lie in memory, which gives red first only on a little-endian machine.
    const size_t length = WebPEncodeLosslessRGBA(reinterpret_cast<const uint8_t*>(straight.pixels.data()),
                                                 straight.width, straight.height, straight.pitch(), &file);
    // The bytes are copied first because the buffer belongs to the library and goes back through
    // WebPFree. When encoding fails the length is 0 and the result is empty.
    const Bytes bytes(file, file + length);
    WebPFree(file);
    return bytes;
}

// Writes four bytes from the given place, lowest first, and the vector must already reach that
// far.
void setLittleEndian(Bytes& bytes, size_t at, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes[at++] = static_cast<uint8_t>(value >> shift);
}

TEST(PictureFile, AWebpIsReadAndAHostileOneRefused) {
    const Bitmap straight = pattern(40, 30, 200);
    const Bytes good = webp(straight);
    EXPECT_EQ(decoded(good).value().pixels, premultiplied(straight).pixels);

    Bytes longerThanSaid = good;
    // Offset 4 holds the length of everything after the first eight bytes, and offset 16 the
    // length of the first chunk's data.
    setLittleEndian(longerThanSaid, 4, 0xFFFFFFF0);
    Bytes shorterThanSaid = good;
    // Twelve bytes cover the WEBP tag and the first chunk's own header, and none of its data.
    setLittleEndian(shorterThanSaid, 4, 12);
    Bytes chunkLongerThanSaid = good;
    setLittleEndian(chunkLongerThanSaid, 16, 0x7FFFFFF0);
    // A lossless header of 16384 x 16384 and nothing more: fourteen bits less one for each side.
    const Bytes huge = {'R', 'I', 'F', 'F', 25, 0, 0,    0,    'W',  'E',  'B',  'P', 'V', 'P',
                        '8', 'L', 5,   0,   0,  0, 0x2F, 0xFF, 0xFF, 0xFF, 0x0F, 0,   0};
    Bytes garbled = good;
    // The container headers take 20 bytes and the lossless header five more, so starting at 30
    // leaves the size readable and spoils the codes behind it. XOR with a value other than zero
    // changes each byte that it touches.
    for (size_t at = 30; at < garbled.size(); ++at) garbled[at] ^= 0x5A;
    // The cuts at 40 and 12 bytes leave a picture that breaks off and a container without a chunk.
    // The last file is undamaged, so its width alone is the ground for refusing it.
    const Bytes rows[] = {
        longerThanSaid,
        shorterThanSaid,
        chunkLongerThanSaid,
        huge,
        garbled,
        Bytes(good.begin(), good.begin() + 40),
        Bytes(good.begin(), good.begin() + 12),
        webp(pattern(4097, 1)),
    };
    for (const Bytes& file : rows) {
        std::string fault;
        EXPECT_FALSE(decoded(file, &fault)) << file.size() << " bytes";
        EXPECT_THAT(fault, testing::Not(testing::IsEmpty()));
    }
}

// Of the kinds that icons are: smooth, noisy with alpha at the edges, and of two colours.
Bitmap iconLike(int side, int kind) {
    Bitmap straight;
    straight.reset(side, side);
    // The seed is fixed, so each run gets the same noise, and unsigned arithmetic wraps by
    // definition.
    uint32_t noise = 1;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            noise = noise * 1'103'515'245 + 12'345;
            const Pixel smooth = static_cast<Pixel>(x * 255 / side | (y * 255 / side) << 8 | ((x ^ y) & 0xFF) << 16);
            // Adds up to 15 to each channel, and a carry may run into the next one. A carry out of
            // blue would reach alpha, so the top byte is masked off before the edge's alpha is put
            // in.
            const Pixel noisy = (noise >> 8 & 0x0F0F0F) + smooth;
            // Only the first four columns and rows get a random alpha; the rest is opaque.
            const Pixel edge = x < 4 || y < 4 ? noise >> 24 : OPAQUE;
            const Pixel pixels[] = {smooth | Pixel{OPAQUE} << 24, (noisy & 0xFFFFFF) | edge << 24,
                                    (x / 7 + y / 5) % 3 ? 0xFF2040FF : 0x80FFFFFF};
            // All three candidates are worked out for each pixel, and kind, from 0 to 2, picks
            // one.
            straight.row(y)[x] = pixels[kind];
        }
    return straight;
}

TEST(PictureFile, AnEncodersOwnWebpIsReadHoweverItWasMade) {
    using webp_parts::Encoding;
    struct Row {
        int side;
        int kind;
        Encoding encoding;
    };
    std::vector<Row> rows;
    for (const int side : {16, 256})
        for (int kind = 0; kind < 3; ++kind)
            for (const Encoding encoding :
                 {Encoding{true, 0}, {true, 4}, {true, 6}, {true, 4, 60}, {false, 0}, {false, 6}})
                rows.push_back({side, kind, encoding});
    // The largest icons that are shown, at the greatest effort, which splits a picture into the most groups of codes.
    rows.insert(rows.end(), {{1024, 1, {true, 6}}, {1024, 0, {true, 4, 60}}, {1024, 2, {false, 4}}});

    for (const Row& row : rows) {
        const Bitmap straight = iconLike(row.side, row.kind);
        const Bytes file = webp_parts::encoded(straight.pixels.data(), row.side, row.side, row.encoding);
        const std::string about = std::to_string(row.side) + " pixels, kind " + std::to_string(row.kind) +
                                  (row.encoding.lossless ? ", lossless " : ", lossy ") +
                                  std::to_string(row.encoding.method) + ", " + std::to_string(file.size()) + " bytes";
        std::string fault;
        const std::optional<Bitmap> picture = decoded(file, &fault);
        ASSERT_TRUE(picture) << about << ": " << fault;
        // Only a coding that loses nothing can be compared pixel by pixel. Lossy pictures and
        // those with nearLossless 60 need only be read.
        if (row.encoding.lossless && row.encoding.nearLossless == 100) {
            EXPECT_EQ(picture->pixels, premultiplied(straight).pixels) << about;
        }
    }
}

// At 1,024 a side the allowance is 2,097,152 bytes. Shared among 150 groups that is 13,981 bytes
// each, and among 170 it is 12,336, so these two rows hold the cost counted for a group between
// those figures. At 16 a side the mebibyte is nearly the whole allowance, and 16 groups fit in it
// easily.
TEST(PictureFile, ALosslessWebpThatNamesMorePrefixCodesThanItsSizeWarrantsIsRefused) {
    using namespace webp_parts;
    struct Row {
        const char* what;
        Bytes file;
        bool read;
    };
    // A group of codes takes some 12 KiB, and a picture may have a byte a pixel and a mebibyte for them.
    const Row rows[] = {
        {"4,096 a side with 65,536 groups", losslessFile(manyGroups(4096, 4096, 65'536, 4)), false},
        {"512 a side with 8,192 groups", losslessFile(manyGroups(512, 512, 8192, 2)), false},
        {"1,024 a side with 150 groups", losslessFile(manyGroups(1024, 1024, 150, 2)), true},
        {"1,024 a side with 170 groups", losslessFile(manyGroups(1024, 1024, 170, 2)), false},
        {"16 a side with 16 groups", losslessFile(manyGroups(16, 16, 16, 2)), true},
        {"the alpha of a lossy picture with 8,192 groups",
         withLosslessAlpha(512, 512, manyGroups(512, 512, 8192, 2, false)), false},
        {"the alpha of a lossy picture with 4 groups", withLosslessAlpha(512, 512, manyGroups(512, 512, 4, 2, false)),
         true},
    };
    for (const Row& row : rows) {
        std::string fault;
        const std::optional<Bitmap> picture = decoded(row.file, &fault);
        EXPECT_EQ(picture.has_value(), row.read) << row.what << ": " << fault;
        // These files are built by hand, so the reason is checked too: a slip in building one
        // could get it refused for something else.
        if (!row.read) {
            EXPECT_THAT(fault, HasSubstr("prefix codes")) << row.what;
        }
    }
}

TEST(PictureFile, WhatIsWrittenReadsBackTheSame) {
    // Every alpha with colours at its edges, which is where taking alpha out and putting it back in could drift.
    Bitmap picture;
    // One column for each alpha and one row for each colour.
    picture.reset(256, 4);
    for (int alpha = 0; alpha < 256; ++alpha)
        for (int y = 0; y < 4; ++y) {
            const auto a = static_cast<uint8_t>(alpha);
            const Color colours[] = {{255, 255, 255}, {0, 0, 0}, {255, 0, 128}, {1, 254, 77}};
            // The pixels are premultiplied before they are written. At alpha 0 the colour is
            // already lost, so what must come back is the premultiplied pixel, not the colour it
            // was made from.
            picture.row(y)[alpha] = toPixel(colours[y], a);
        }
    const std::optional<Bytes> file = encodePng(picture);
    ASSERT_TRUE(file);
    EXPECT_EQ(decoded(*file).value().pixels, picture.pixels);

    const Bitmap opaque = premultiplied(pattern(300, 200));
    EXPECT_EQ(decoded(encodePng(opaque).value()).value().pixels, opaque.pixels);
    // An empty bitmap gives no file, as PNG has no picture without width or height.
    EXPECT_FALSE(encodePng(Bitmap{}));
}

}  // namespace
}  // namespace engine
