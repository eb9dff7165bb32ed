/*
 * Lays out a text, shrinking it to its box if need be, and draws it through a cached bitmap.
 * Changes of text or font size go through `layOut`, which sets the node's size and discards the
 * bitmap; `draw` places the bitmap, and `rasterise` paints it.
 */
#include "platform/engine/widgets/label.h"

#include "platform/engine/app/runtime.h"
#include "platform/engine/render/canvas.h"

namespace engine {
namespace {

constexpr float SMALLEST_FONT_SIZE = 8;
// How far letters may reach beyond their line, in ems.
constexpr float OVERHANG = 0.15f;

}  // namespace

bool Label::init(std::string initialText, const TextStyle& initialStyle, Size initialBox) {
    text = std::move(initialText);
    style = initialStyle;
    box = initialBox;
    setAnchor({0.5f, 0.5f});
    layOut();
    return true;
}

void Label::setText(std::string newText) {
    if (newText == text) return;
    text = std::move(newText);
    layOut();
}

void Label::setFontSize(float fontSize) {
    style.fontSize = fontSize;
    layOut();
}

// Starts from the style's font size each time, so a shorter text grows back. The size drops by 1
// until the text fits or is no longer above the smallest: 8.5 can still become 7.5, and the text
// may then not fit.
void Label::layOut() {
    layout = systemFont().layOut(text, style.fontSize, box.width);
    while (box.height > 0 && (layout.size.height > box.height || layout.cutsWord) &&
           layout.fontSize > SMALLEST_FONT_SIZE)
        layout = systemFont().layOut(text, layout.fontSize - 1, box.width);

    setSize({box.width > 0 ? box.width : layout.size.width, box.height > 0 ? box.height : layout.size.height});
    cache.invalidate();
}

float Label::margin() const { return OVERHANG * layout.fontSize + style.outlineWidth; }

void Label::draw(Canvas& canvas, const Transform& placement, uint8_t shownOpacity) {
    if (layout.size.width == 0) return;
    // A new colour does not pass through `layOut`, so it is noticed here. The bitmap holds the
    // colour already, which is why it is drawn with white.
    if (std::exchange(cachedColor, getColor()) != getColor()) cache.invalidate();

    // Only the rectangle of the lines is painted, however large the label is.
    const Size whole = getSize();
    const float left = alignedLeft(style.align, whole.width - layout.size.width) - margin();
    const float top = (whole.height - layout.size.height) / 2 - margin();
    // Fractions of the label's size: with a height of 50, lines of 20 and a margin of 5, the
    // bitmap is 0.6 high and starts at 0.2.
    const Transform lines{{(layout.size.width + 2 * margin()) / whole.width, 0},
                          {0, (layout.size.height + 2 * margin()) / whole.height},
                          {left / whole.width, top / whole.height}};
    cache.draw(canvas, *this, placement * lines, toPixel(WHITE, shownOpacity));
}

void Label::rasterise(Bitmap& target) const { systemFont().paint(layout, style, getColor(), margin(), target); }

}  // namespace engine
