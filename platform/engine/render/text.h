// Text in the system font (Latin, Korean and Japanese): breaking it into lines, and painting them. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/render/bitmap.h"

namespace engine {

enum class TextAlign { LEFT, CENTER, RIGHT };

// Where a line starts when there is `room` to spare.
constexpr float alignedLeft(TextAlign align, float room) {
    return align == TextAlign::LEFT ? 0 : align == TextAlign::CENTER ? room / 2 : room;
}

struct TextStyle {
    float fontSize = 24;
    bool bold = false;
    TextAlign align = TextAlign::CENTER;
    Color outlineColor = BLACK;
    float outlineWidth = 0;
};

// Lines of text, measured in design units whatever the size of the screen.
struct TextLayout {
    std::vector<std::string> lines;
    float fontSize = 0;
    Size size;
    // A word was too long for a line of its own and had to be cut.
    bool cutsWord = false;
};

class SystemFont {
public:
    // If the system has no font this is logged, and texts take up room but stay blank.
    SystemFont();
    ~SystemFont();

    // Breaks UTF-8 text at its newlines and, if `wrapWidth` is above 0, wherever a line would be wider than that. What
    // goes beyond the limits on characters, lines and a line's width, far beyond any screen, is left out.
    TextLayout layOut(std::string_view text, float fontSize, float wrapWidth);

    // Paints the lines into `target`, which stands for their rectangle and `margin` design units all round it. The
    // memory that it takes on the way is bounded, however large the target or the text.
    void paint(const TextLayout& layout, const TextStyle& style, Color color, float margin, Bitmap& target);

private:
    class Face;
    std::unique_ptr<Face> face;
};

}  // namespace engine
