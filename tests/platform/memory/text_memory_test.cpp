/*
 * Shows texts of huge length in labels and limits what the heap may be asked for, then checks that
 * a cut line looks like its own text. Heap counters are reset before each label is made and read
 * after the screenshot, so both layout and drawing count.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/engine/widgets/label.h"
#include "tests/support/heap_use.h"
#include "tests/support/screen_test.h"

namespace engine {
namespace {

constexpr size_t MEBIBYTE = size_t{1} << 20;
constexpr Point MIDDLE{360, 640};

// Adds whole pieces, so the result may pass the wanted size by less than one piece and never
// splits a letter.
std::string repeated(std::string_view piece, size_t bytes) {
    std::string text;
    while (text.size() < bytes) text += piece;
    return text;
}

// What a damaged store or text file may hand a label: an id of a mebibyte, or a paragraph of 640 KB.
const std::string HUGE_ID = repeated("0123456789ABCDEF", MEBIBYTE);
const std::string HUGE_PARAGRAPH = repeated("가나다라 마바사 아자차 ", 640 * 1024);

class TextMemory : public ScreenTest {
protected:
    // The scene is launched before this body runs, so launching does not come under the limit.
    TextMemory() { heapUse = {.refusedAbove = 256 * MEBIBYTE}; }

    Label* show(const std::string& text, const TextStyle& style, Size box = {}) {
        auto* label = create<Label>(text, style, box);
        label->setPosition(MIDDLE);
        scene.addChild(label);
        return label;
    }

    Scene& scene = launchBlank();
};

TEST_F(TextMemory, AHugeTextTakesNoMoreThanAScreenfulWould) {
    struct Row {
        const char* what;
        const std::string& text;
        TextStyle style;
        Size box;
    };
    const Row rows[]{
        {"id", HUGE_ID, {.fontSize = 28}, {}},
        {"paragraph", HUGE_PARAGRAPH, {.fontSize = 28, .align = TextAlign::LEFT}, {678, 0}},
    };
    for (const Row& row : rows) {
        for (const Size window : {Size{720, 1280}, Size{1440, 2560}}) {
            driver->resize(window);
            // Only the counters are cleared, because assigning a whole new value would drop the
            // limit set by the fixture.
            heapUse.bytes = heapUse.largestBlock = 0;
            Label* label = show(row.text, row.style, row.box);
            driver->screenshot();
            // The window's own picture takes up to 15 MB, and a text at most twice as much.
            EXPECT_LT(heapUse.largestBlock, 40 * MEBIBYTE) << row.what << " in a window " << window;
            EXPECT_LT(heapUse.bytes, 256 * MEBIBYTE) << row.what << " in a window " << window;
            EXPECT_TRUE(row.text.starts_with(label->getLayout().lines.front())) << row.what;
            // Keeps this label out of the next round's picture and measurements.
            label->removeFromParent();
        }
    }
}

TEST_F(TextMemory, WhatIsLeftOfACutLineLooksAsThatTextAlone) {
    const TextStyle style{.fontSize = 28};
    Label* cut = show(HUGE_ID, style);
    const std::string kept = cut->getLayout().lines.front();
    // If nothing had been cut, the comparison below would compare a text with itself.
    ASSERT_LT(kept.size(), HUGE_ID.size());
    const Bitmap shown = driver->screenshot();
    cut->removeFromParent();

    show(kept, style);
    // Compared inside EXPECT_TRUE so that a failure does not print every pixel.
    EXPECT_TRUE(driver->screenshot().pixels == shown.pixels);
}

}  // namespace
}  // namespace engine
