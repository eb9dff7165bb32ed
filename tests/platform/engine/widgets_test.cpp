/*
 * Touches and steps a blank 720 by 1280 scene and checks what the engine's widgets then show,
 * through pixel colours, click counts and layout results. The Widgets fixture puts a counting
 * touch listener behind whatever a test adds, so a touch that a button lets through is noticed.
 * Scrolling builds on it with a view whose content is taller than its window. The text tests go
 * straight to the system font or a label and compare lines and sizes.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "platform/engine/widgets/button.h"
#include "platform/engine/widgets/scroll_view.h"
#include "tests/support/screen_test.h"

namespace engine {
namespace {

using testing::ElementsAre;

constexpr Point MIDDLE{360, 640};
// Lies 260 units above the middle, far beyond the 50 that half a block's height covers, so a
// finger here is off the button.
constexpr Point OUTSIDE{360, 900};
constexpr Color GREY{200, 200, 200};
constexpr Color RED{255, 0, 0};

Sprite* block(Color color) {
    auto* sprite = create<Sprite>(Size{200, 100});
    sprite->setColor(color);
    return sprite;
}

class Widgets : public ScreenTest {
protected:
    // Members are initialised before this body runs, so the scene is already launched although it
    // is declared further down.
    Widgets() {
        auto* listener = create<TouchListener>();
        // The count is above zero once raised, so the listener claims each touch that gets this
        // far and counts it.
        listener->onBegan = [this](const Touch&) { return ++touchesBehind > 0; };
        scene.addListener(listener);
    }

    Button* addButton(Sprite* pressed = nullptr) {
        auto* button = create<MenuItem>(block(GREY), pressed, [this] { ++clicks; });
        button->setPosition(MIDDLE);
        scene.addChild(button);
        return button;
    }

    Scene& scene = launchBlank();
    int clicks = 0;
    int touchesBehind = 0;
};

TEST_F(Widgets, AButtonClicksWhenItsFingerLiftsOnIt) {
    addButton();
    driver->touchDown(MIDDLE);
    // Without a pressed sprite the button darkens its normal one while held: 200 becomes 140,
    // seven tenths.
    EXPECT_EQ(colorAt(MIDDLE), (Color{140, 140, 140}));
    driver->touchMove(OUTSIDE);
    EXPECT_EQ(colorAt(MIDDLE), GREY);
    driver->touchUp(OUTSIDE);
    EXPECT_EQ(clicks, 0);
    // The button took the touch, and kept it from the listener even though the finger left before
    // lifting.
    EXPECT_EQ(touchesBehind, 0);

    // A touch that begins outside is never the button's, so lifting it on the button is no click.
    driver->drag(OUTSIDE, MIDDLE, 3);
    EXPECT_EQ(clicks, 0);

    // The button follows one finger at a time: the first one's lift clicks, and the second adds
    // nothing.
    driver->touchDown(MIDDLE, 1);
    driver->touchDown(MIDDLE, 2);
    driver->touchUp(MIDDLE, 1);
    driver->touchMove(MIDDLE, 2);
    driver->touchUp(MIDDLE, 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(colorAt(MIDDLE), GREY);
}

TEST_F(Widgets, AButtonThatIsSwitchedOffNeitherClicksNorSwallows) {
    Button* button = addButton(block(RED));
    const std::pair<std::function<void(bool)>, Color> switches[]{
        {[&](bool on) { button->setEnabled(on); }, {100, 100, 100}},
        {[&](bool on) { button->setTouchEnabled(on); }, GREY},
        {[&](bool on) { scene.setVisible(on); }, BLACK},
    };
    // Each round switches the button off in mid-press, so the lift must not click. The tap that
    // follows must then reach the listener, which makes three touches behind after three rounds.
    // Switching on again restores the button for the next round.
    for (const auto& [set, look] : switches) {
        driver->touchDown(MIDDLE);
        EXPECT_EQ(colorAt(MIDDLE), RED);
        set(false);
        driver->touchUp(MIDDLE);
        driver->tapAt(MIDDLE);
        EXPECT_EQ(colorAt(MIDDLE), look);
        set(true);
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(touchesBehind, 3);
}

TEST_F(Widgets, TextBreaksWhereItsLanguageAllows) {
    // Korean and Japanese letters are one em wide, and Latin ones about half that.
    auto lines = [](const char* text, float ems) { return systemFont().layOut(text, 20, 20 * ems).lines; };
    // The two spaces at the break vanish, while the empty line between the newlines stays.
    EXPECT_THAT(lines("one two  three\n\nfour", 4.5f), ElementsAre("one two", "three", "", "four"));
    // Five letters and a space exceed 4.9 ems, so the line breaks at the space and not inside the
    // Korean word.
    EXPECT_THAT(lines("가나 다라마 바", 4.9f), ElementsAre("가나", "다라마 바"));
    // A word too long for any line is broken between letters, two to a line of 2.5 ems.
    EXPECT_THAT(lines("가나다라마", 2.5f), ElementsAre("가나", "다라", "마"));
    // Three letters would fit, but then the full stop would open the next line, so the letter
    // before it moves down too.
    EXPECT_THAT(lines("あいう。えお", 3.5f), ElementsAre("あい", "う。え", "お"));
    // A width below one letter still puts a letter on each line.
    EXPECT_THAT(lines("ab", 0.1f), ElementsAre("a", "b"));
    // Bytes that are no valid UTF-8 come through unchanged.
    EXPECT_THAT(lines("\xff\xe3\x81", 9), ElementsAre("\xff\xe3\x81"));
}

TEST_F(Widgets, ALayoutKeepsToAHundredLinesOf2048UnitsAndTheFirst16384Letters) {
    auto repeated = [](std::string_view piece, size_t times) {
        std::string text;
        for (size_t time = 0; time < times; ++time) text += piece;
        return text;
    };
    // Latin letters are about half an em wide, and Korean ones one em.
    const TextLayout manyLines = systemFont().layOut(repeated("a\n", 150), 20, 0);
    EXPECT_EQ(manyLines.lines.size(), 100u);
    // A width of 0 means no wrapping, and 5000 is wider than the limit, so both must end at 2048.
    for (const float wrapWidth : {0.0f, 5000.0f}) {
        const TextLayout wide = systemFont().layOut(repeated("가", 500), 20, wrapWidth);
        EXPECT_LE(wide.size.width, 2048) << wrapWidth;
        EXPECT_GT(wide.size.width, 2000) << wrapWidth;
        // At 20 units a letter, 102 letters take 2040 units, and one more would take 2060.
        EXPECT_EQ(wide.lines.front(), repeated("가", 102)) << wrapWidth;
    }
    // So small a size fits far more than the limit into one line, so what the line holds is the cut's alone.
    const TextLayout tiny = systemFont().layOut(repeated("가", 20'000), 0.001f, 0);
    EXPECT_EQ(tiny.lines, std::vector{repeated("가", 16'384)});
}

TEST_F(Widgets, ALabelGrowsWithItsTextOrShrinksItIntoItsBox) {
    const TextStyle style{.fontSize = 40};
    EXPECT_EQ(create<Label>("あいう", style)->getSize(), (Size{120, 50}));
    // A height of 0 lets the label grow: two letters of 40 fit into 100, so the third needs a
    // second line of 50.
    EXPECT_EQ(create<Label>("あいう", style, Size{100, 0})->getSize(), (Size{100, 100}));

    auto* boxed = create<Label>("가나다라마", style, Size{101, 200});
    EXPECT_EQ(boxed->getSize(), (Size{101, 200}));
    // Wrapped at 40 the text would fit the height, but its one word would be split. At 20 the five
    // letters take 100 of the 101 units and stay whole.
    EXPECT_EQ(boxed->getLayout().fontSize, 20);
    boxed->setText("가");
    // Fitting starts again from the style's size, not from the last shrunken one.
    EXPECT_EQ(boxed->getLayout().fontSize, 40);
}

TEST_F(Widgets, ALabelShowsItsCurrentTextInItsColourAndAlignment) {
    auto* label = create<Label>("", TextStyle{.fontSize = 100, .align = TextAlign::LEFT}, Size{720, 0});
    label->setPosition(MIDDLE);
    scene.addChild(label);
    // Halves the scale, so a 100 unit letter is 50 pixels wide in the picture.
    driver->resize({360, 640});

    // The same box for every letter that the font lacks would give the same picture twice.
    std::vector<Pixel> previous;
    for (const char* text : {"A", "한", "あ", "漢"}) {
        label->setText(text);
        EXPECT_NE(driver->screenshot().pixels, previous) << text;
        previous = driver->screenshot().pixels;
    }

    label->setColor(RED);
    const Bitmap& picture = driver->screenshot();
    // The line is 125 units high, 62.5 pixels about the middle row 320, which gives rows 288 to
    // 351.
    const PixelRect firstEm{0, 288, 50, 64};
    int inside = 0;
    for (int y = firstEm.y; y < firstEm.bottom(); ++y)
        inside += std::count(picture.row(y), picture.row(y) + firstEm.width, toPixel(RED));
    EXPECT_GT(inside, 100);
    // All the pure red lies in the first em, so the text starts at the left edge and the earlier
    // letters are gone.
    EXPECT_EQ(std::count(picture.pixels.begin(), picture.pixels.end(), toPixel(RED)), inside);
}

class Scrolling : public Widgets {
protected:
    Scrolling() {
        view->setPosition({100, 400});
        view->getContent().addChild(create<ColorLayer>(RED));
        scene.addChild(view);
    }

    // Runs from -1200, the top of the content (400 - 1600), to 0, its bottom.
    float offset() const { return view->getContent().getPosition().y; }

    ScrollView* view = create<ScrollView>(Size{400, 400}, 1600.0f);
};

TEST_F(Scrolling, ClipsFollowsTheFingerAndStopsAtTheEnds) {
    view->setScrollBar(4, {2, 2}, WHITE);
    EXPECT_EQ(offset(), -1200);
    EXPECT_EQ(colorAt({200, 400.5f}), RED);
    EXPECT_EQ(colorAt({200, 399.5f}), BLACK);
    EXPECT_EQ(colorAt({500.5f, 450}), BLACK);
    // The bar is 4 wide and 2 from the edge, so it covers x from 494 to 498. White over red shows
    // up as green.
    EXPECT_GT(colorAt({496, 790}).green, 0);
    EXPECT_EQ(colorAt({496, 410}), RED);

    driver->drag({200, 700}, {200, 500}, 5);
    EXPECT_EQ(offset(), -1200);
    // This drag begins left of the view, whose edge is at 100, so it does not scroll although it
    // ends inside.
    driver->drag({50, 500}, {200, 700}, 5);
    EXPECT_EQ(offset(), -1200);
    driver->drag({200, 450}, {200, 750}, 3);
    // The finger rose by 300, and the content with it.
    EXPECT_FLOAT_EQ(offset(), -900);

    driver->step(120);
    EXPECT_EQ(offset(), 0) << "the fling carries it to the bottom";
    EXPECT_EQ(colorAt({496, 790}), RED);
    EXPECT_GT(colorAt({496, 410}).green, 0);
}

TEST_F(Scrolling, SpringsBackFromPastAnEnd) {
    view->setBounceEnabled(true);
    driver->drag({200, 700}, {200, 500}, 20);
    // Past the end the content follows at about half the finger's way: a pull of 200 moves it
    // between 80 and 120.
    EXPECT_LT(offset(), -1280);
    EXPECT_GT(offset(), -1320);
    driver->step(60);
    EXPECT_EQ(offset(), -1200);
}

}  // namespace
}  // namespace engine
