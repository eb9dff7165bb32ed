// libpng reports errors by jumping back to where a read or write began, across its callbacks. So the functions that set
// the jump target, and the callbacks that jump, hold nothing that needs its destructor run, and all they share lives
// in a state object that outlives the jump.
#include <png.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "platform/engine/render/picture_codecs.h"

namespace engine::codecs {
namespace {

// The reader is fed the file in pieces of this size and told of each row as it is unpacked, so once the last row is in,
// no more than a piece is looked at: a stream that goes on past the picture, however far, costs nothing more.
constexpr size_t PIECE_BYTES = 4096;
// libpng goes on after a warning, and a damaged file can raise one for each of its chunks.
constexpr int MOST_WARNINGS = 16;
// Only the header, the palette and the transparency are kept, each under a kilobyte: every other chunk but the pixels
// is skipped unread, however long. These bound what libpng may allocate for a chunk, and how many it keeps, in case one
// slips by; libpng also refuses any chunk longer than the first, which leaves room for the metadata of honest photos.
constexpr png_alloc_size_t MOST_CHUNK_BYTES = 8 << 20;
constexpr png_uint_32 MOST_KEPT_CHUNKS = 8;
// Adam7: the first row and the step between rows of each pass, and the first column, which tells whether a pass of a
// narrow picture is empty.
constexpr std::array<int, 7> PASS_FIRST_ROW{0, 0, 4, 0, 2, 0, 1};
constexpr std::array<int, 7> PASS_ROW_STEP{8, 8, 8, 4, 4, 2, 2};
constexpr std::array<int, 7> PASS_FIRST_COLUMN{0, 4, 0, 2, 0, 1, 0};

struct Coder {
    std::array<char, 96> fault{};
    int warnings = 0;
};

struct Reading : Coder {
    std::span<const uint8_t> bytes;
    int longestSide = 0;
    Bitmap bitmap;
    // The row and pass whose arrival completes the picture.
    int lastRow = -1;
    int lastPass = -1;
    bool complete = false;
};

struct Writing : Coder {
    std::vector<uint8_t> out;
};

[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto& coder = *static_cast<Coder*>(png_get_error_ptr(png));
    std::strncpy(coder.fault.data(), message, coder.fault.size() - 1);
    png_longjmp(png, 1);
}

void onWarning(png_structp png, png_const_charp /*message*/) {
    if (++static_cast<Coder*>(png_get_error_ptr(png))->warnings > MOST_WARNINGS) png_error(png, "too many warnings");
}

bool allocate(Bitmap& bitmap, int width, int height) noexcept {
    try {
        bitmap.reset(width, height);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The last pass that holds any pixel of a picture of this size, and the last row of that pass.
void findLastRow(Reading& reading, bool interlaced) {
    const int width = reading.bitmap.width;
    const int height = reading.bitmap.height;
    reading.lastPass = 0;
    if (interlaced)
        for (int pass = 0; pass < 7; ++pass)
            if (PASS_FIRST_ROW[pass] < height && PASS_FIRST_COLUMN[pass] < width) reading.lastPass = pass;
    const int first = interlaced ? PASS_FIRST_ROW[reading.lastPass] : 0;
    const int step = interlaced ? PASS_ROW_STEP[reading.lastPass] : 1;
    reading.lastRow = first + (height - 1 - first) / step * step;
}

void onInfo(png_structp png, png_infop info) {
    auto& reading = *static_cast<Reading*>(png_get_progressive_ptr(png));
    // Every kind of pixel becomes eight bits each of red, green, blue and alpha.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    const bool interlaced = png_set_interlace_handling(png) > 1;
    png_read_update_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // The user limits have already refused a longer side; this keeps the arithmetic below in range whatever they do.
    if (width < 1 || height < 1 || std::max(width, height) > static_cast<png_uint_32>(reading.longestSide))
        png_error(png, "picture too large");
    if (png_get_rowbytes(png, info) != width * sizeof(Pixel)) png_error(png, "unexpected pixel layout");
    if (!allocate(reading.bitmap, static_cast<int>(width), static_cast<int>(height))) png_error(png, "out of memory");
    findLastRow(reading, interlaced);
}

void onRow(png_structp png, png_bytep row, png_uint_32 number, int pass) {
    auto& reading = *static_cast<Reading*>(png_get_progressive_ptr(png));
    if (!row || number >= static_cast<png_uint_32>(reading.bitmap.height)) return;
    png_progressive_combine_row(png, reinterpret_cast<png_bytep>(reading.bitmap.row(static_cast<int>(number))), row);
    if (pass == reading.lastPass && static_cast<int>(number) == reading.lastRow) reading.complete = true;
}

// Whether the picture was complete before the first error.
bool feed(png_structp png, png_infop info, Reading& reading) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_progressive_read_fn(png, &reading, onInfo, onRow, nullptr);
    for (size_t at = 0; !reading.complete && at < reading.bytes.size(); at += PIECE_BYTES) {
        const size_t piece = std::min(PIECE_BYTES, reading.bytes.size() - at);
        png_process_data(png, info, const_cast<png_bytep>(reading.bytes.data() + at), piece);
    }
    if (!reading.complete) std::strcpy(reading.fault.data(), "cut short");
    return reading.complete;
}

void onWrite(png_structp png, png_bytep bytes, size_t length) {
    auto& writing = *static_cast<Writing*>(png_get_io_ptr(png));
    bool taken = true;
    try {
        writing.out.insert(writing.out.end(), bytes, bytes + length);
    } catch (const std::bad_alloc&) {
        taken = false;
    }
    if (!taken) png_error(png, "out of memory");
}

void onFlush(png_structp) {}

bool write(png_structp png, png_infop info, Writing& writing, const Bitmap& bitmap, std::span<const uint8_t> rows,
           bool opaque) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &writing, onWrite, onFlush);
    png_set_IHDR(png, info, bitmap.width, bitmap.height, 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t pitch = rows.size() / bitmap.height;
    for (int y = 0; y < bitmap.height; ++y) png_write_row(png, rows.data() + y * pitch);
    png_write_end(png, info);
    return true;
}

// Stored colour is not multiplied by alpha; a pixel that shows nothing keeps none.
std::vector<uint8_t> straightRows(const Bitmap& bitmap, bool opaque) {
    std::vector<uint8_t> rows;
    rows.reserve(bitmap.pixels.size() * (opaque ? 3 : 4));
    for (const Pixel pixel : bitmap.pixels) {
        const unsigned alpha = alphaOf(pixel);
        for (int shift = 0; shift < 24; shift += 8) {
            const unsigned channel = pixel >> shift & 0xFF;
            rows.push_back(alpha == 0 ? 0 : static_cast<uint8_t>(std::min(255U, (channel * 255 + alpha / 2) / alpha)));
        }
        if (!opaque) rows.push_back(static_cast<uint8_t>(alpha));
    }
    return rows;
}

}  // namespace

std::optional<Bitmap> decodePng(std::span<const uint8_t> bytes, int longestSide, std::string& fault) {
    Reading reading;
    reading.bytes = bytes;
    reading.longestSide = longestSide;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, static_cast<Coder*>(&reading), onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        fault = "out of memory";
        return std::nullopt;
    }
    png_set_user_limits(png, longestSide, longestSide);
    png_set_chunk_malloc_max(png, MOST_CHUNK_BYTES);
    png_set_chunk_cache_max(png, MOST_KEPT_CHUNKS);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_benign_errors(png, 0);

    const bool complete = feed(png, info, reading);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!complete) {
        fault = reading.fault.data();
        return std::nullopt;
    }
    premultiply(reading.bitmap);
    return std::move(reading.bitmap);
}

std::optional<std::vector<uint8_t>> encodePng(const Bitmap& bitmap) {
    if (bitmap.width < 1 || bitmap.height < 1 ||
        bitmap.pixels.size() != static_cast<size_t>(bitmap.width) * bitmap.height)
        return std::nullopt;
    const bool opaque = std::ranges::all_of(bitmap.pixels, [](Pixel pixel) { return alphaOf(pixel) == OPAQUE; });
    const std::vector<uint8_t> rows = straightRows(bitmap, opaque);

    Writing writing;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, static_cast<Coder*>(&writing), onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool written = info && write(png, info, writing, bitmap, rows, opaque);
    png_destroy_write_struct(&png, &info);
    if (!written) return std::nullopt;
    return std::move(writing.out);
}

}  // namespace engine::codecs
