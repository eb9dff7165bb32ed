#include "platform/engine/render/text.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_map>

#include "platform/engine/base/log.h"
#include "platform/engine/render/canvas.h"
#include "platform/engine/render/resample.h"
#include "platform/engine/render/sdl_surface.h"

namespace engine {
namespace {

// A face that has a Latin, a Korean and a Japanese letter.
constexpr char FONT_PATTERN[] = "sans-serif:charset=41 d55c 3042";

// In ems.
constexpr float LINE_HEIGHT = 1.25f;
constexpr float BOLD_STROKE = 0.018f;
constexpr float BLANK_ADVANCE = 0.6f;

// Letters are measured once, unhinted and this large, so that lines break alike on every screen.
constexpr int MEASURING_SIZE = 512;
// Text is painted larger and then shrunk, which places letters and strokes to a fraction of a pixel.
constexpr float OVERSAMPLING = 3;
constexpr float LARGEST_PAINTING_SIZE = 256;

// No text that a screen shows comes near these, so they only cut what a damaged store or file may hold: beyond them a
// text would cost more time and memory than any screen has room to show.
constexpr size_t MOST_CHARACTERS = 16384;
constexpr size_t MOST_LINES = 100;
// In design units. A line without a width to wrap at ends here; one with a width wraps here at the latest.
constexpr float LONGEST_LINE = 2048;
// The painting's own bitmap is smaller than this, whatever size the text is asked for at.
constexpr float MOST_PAINTED_PIXELS = 4096.0f * 2048.0f;

constexpr char32_t REPLACEMENT_CHARACTER = U'\uFFFD';
constexpr std::u32string_view NEVER_START_A_LINE =
    U"、。，．・：；？！ー）」』】ぁぃぅぇぉっゃゅょァィゥェォッャュョ,.:;?!)";

struct FontFile {
    std::string path;
    int index = 0;
};

FontFile findSystemFont() {
    FontFile file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(FONT_PATTERN));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result{};
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file.path = reinterpret_cast<char*>(path);
        FcPatternGetInteger(match, FC_INDEX, 0, &file.index);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcFini();
    return file;
}

// Reads the character at `at` and moves past it.
char32_t nextCharacter(std::string_view text, size_t& at) {
    const auto lead = static_cast<uint8_t>(text[at++]);
    const int length = std::countl_one(lead);
    if (length == 0) return lead;
    if (length == 1 || length > 4) return REPLACEMENT_CHARACTER;

    char32_t character = lead & (0x7F >> length);
    for (int index = 1; index < length; ++index) {
        if (at == text.size() || (text[at] & 0xC0) != 0x80) return REPLACEMENT_CHARACTER;
        character = character << 6 | (text[at++] & 0x3F);
    }
    return character;
}

// The text up to the character of that number.
std::string_view firstCharacters(std::string_view text, size_t count) {
    size_t at = 0;
    for (; count > 0 && at < text.size(); --count) nextCharacter(text, at);
    return text.substr(0, at);
}

// Japanese has no spaces and may break almost anywhere. Korean, like English, breaks between words.
bool mayBreakBetween(char32_t before, char32_t after) {
    auto isJapanese = [](char32_t character) {
        return (character >= 0x3000 && character <= 0x30FF) || (character >= 0x4E00 && character <= 0x9FFF) ||
               (character >= 0xFF00 && character <= 0xFF9F);
    };
    if (before == ' ') return true;
    return (isJapanese(before) || isJapanese(after)) && NEVER_START_A_LINE.find(after) == std::u32string_view::npos;
}

}  // namespace

class SystemFont::Face {
public:
    Face() {
        const FontFile file = findSystemFont();
        if (TTF_Init() == 0) {
            measuring = open(file);
            painting = open(file);
        }
        if (!measuring || !painting) logError("text", std::string{"no system font: "} + TTF_GetError());
    }

    ~Face() {
        TTF_CloseFont(painting);
        TTF_CloseFont(measuring);
        TTF_Quit();
    }

    // In ems.
    float advance(char32_t character) {
        auto [entry, isNew] = advances.try_emplace(character, BLANK_ADVANCE);
        int pixels = 0;
        if (isNew && measuring &&
            TTF_GlyphMetrics32(measuring, character, nullptr, nullptr, nullptr, nullptr, &pixels) == 0)
            entry->second = static_cast<float>(pixels) / MEASURING_SIZE;
        return entry->second;
    }

    // In ems.
    float width(std::string_view text) {
        float sum = 0;
        for (size_t at = 0; at < text.size();) sum += advance(nextCharacter(text, at));
        return sum;
    }

    // The length in bytes of the first line of a paragraph, when a line has `room` ems.
    size_t firstLineLength(std::string_view paragraph, float room, bool& cutsWord) {
        size_t lastBreak = 0;
        char32_t before = 0;
        for (size_t at = 0; at < paragraph.size();) {
            const size_t start = at;
            const char32_t character = nextCharacter(paragraph, at);
            if (mayBreakBetween(before, character)) lastBreak = start;
            before = character;
            room -= advance(character);
            if (room >= 0 || character == ' ' || start == 0) continue;
            if (lastBreak == 0) cutsWord = true;
            return lastBreak > 0 ? lastBreak : start;
        }
        return paragraph.size();
    }

    // In white. With a `stroke` above 0 it is only a band of that many pixels either side of the letters' edges, and
    // the bitmap is larger by as much all round.
    std::optional<Bitmap> render(const std::string& line, int size, int stroke) {
        if (!painting || line.empty() || TTF_SetFontSize(painting, size) != 0) return std::nullopt;
        TTF_SetFontOutline(painting, stroke);
        return takeSurface(TTF_RenderUTF8_Blended(painting, line.c_str(), {255, 255, 255, OPAQUE}));
    }

private:
    static TTF_Font* open(const FontFile& file) {
        TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), MEASURING_SIZE, file.index);
        if (font) TTF_SetFontHinting(font, TTF_HINTING_NONE);
        return font;
    }

    TTF_Font* measuring = nullptr;
    TTF_Font* painting = nullptr;
    std::unordered_map<char32_t, float> advances;
};

SystemFont::SystemFont() : face(std::make_unique<Face>()) {}

SystemFont::~SystemFont() = default;

TextLayout SystemFont::layOut(std::string_view text, float fontSize, float wrapWidth) {
    TextLayout layout;
    layout.fontSize = fontSize;
    if (text.empty() || fontSize <= 0) return layout;

    text = firstCharacters(text, MOST_CHARACTERS);
    const bool wraps = wrapWidth > 0;
    const float room = std::min(wraps ? wrapWidth : LONGEST_LINE, LONGEST_LINE) / fontSize;
    for (size_t start = 0; start <= text.size() && layout.lines.size() < MOST_LINES;) {
        std::string_view paragraph = text.substr(start, text.find('\n', start) - start);
        start += paragraph.size() + 1;
        do {
            // A line that is too long for any screen is cut, and not counted as a word that had to be.
            bool cutsLine = false;
            std::string_view line =
                paragraph.substr(0, face->firstLineLength(paragraph, room, wraps ? layout.cutsWord : cutsLine));
            paragraph.remove_prefix(wraps ? line.size() : paragraph.size());
            line = line.substr(0, line.find_last_not_of(' ') + 1);
            layout.size.width = std::max(layout.size.width, face->width(line) * fontSize);
            layout.lines.emplace_back(line);
        } while (!paragraph.empty() && layout.lines.size() < MOST_LINES);
    }
    layout.size.height = layout.lines.size() * LINE_HEIGHT * fontSize;
    return layout;
}

void SystemFont::paint(const TextLayout& layout, const TextStyle& style, Color color, float margin, Bitmap& target) {
    const Size area{layout.size.width + 2 * margin, layout.size.height + 2 * margin};
    const float wanted =
        layout.fontSize * OVERSAMPLING * std::max(target.width / area.width, target.height / area.height);
    // Only a text shown far larger than any screen reaches the limit, and is then painted with less oversampling.
    const float largestFitting = layout.fontSize * std::sqrt(MOST_PAINTED_PIXELS / (area.width * area.height));
    const float size = std::max(
        1.0f, std::min(std::round(std::clamp(wanted, 1.0f, LARGEST_PAINTING_SIZE)), std::floor(largestFitting)));
    const float scale = size / layout.fontSize;
    auto rounded = [](float pixels) { return static_cast<int>(std::lround(pixels)); };

    // The font has one weight only, so bold is a thin stroke in the text's own colour.
    const int boldStroke = style.bold ? std::max(1, rounded(BOLD_STROKE * size)) : 0;
    const int outlineStroke =
        style.outlineWidth > 0 ? boldStroke + std::max(1, rounded(style.outlineWidth * scale)) : 0;

    Bitmap large;
    large.reset(std::max(1, rounded(area.width * scale)), std::max(1, rounded(area.height * scale)));
    Canvas canvas{large};
    for (size_t index = 0; index < layout.lines.size(); ++index) {
        const std::string& line = layout.lines[index];
        const std::optional<Bitmap> letters = face->render(line, rounded(size), 0);
        if (!letters) continue;

        const int left = rounded(margin * scale + alignedLeft(style.align, layout.size.width * scale - letters->width));
        const int top = rounded(margin * scale + (index + 0.5f) * LINE_HEIGHT * size - letters->height / 2.0f);
        for (auto [stroke, strokeColor] : {std::pair{outlineStroke, style.outlineColor}, {boldStroke, color}}) {
            if (stroke == 0) continue;
            if (const std::optional<Bitmap> band = face->render(line, rounded(size), stroke))
                canvas.blend(*band, left - stroke, top - stroke, toPixel(strokeColor));
        }
        canvas.blend(*letters, left, top, toPixel(color));
    }
    resample(large, large.bounds(), target, target.bounds(), Filter::SMOOTH);
}

}  // namespace engine
