/*
 * Draws small scenes and compares the pixels of the screenshot with values worked out by hand.
 * Nodes are placed on a 720 by 1280 area whose y axis points up, while screenshots and bitmaps
 * count rows from the top. The fixture launches a blank black scene, show() adds nodes to it, and
 * colorAt() or litArea() reads the result. The resampling test needs no screen and calls
 * resample() directly.
 */
#include <gmock/gmock.h>

#include <cstdlib>
#include <set>

#include "platform/engine/app/runtime.h"
#include "platform/engine/base/file_utils.h"
#include "platform/engine/render/resample.h"
#include "platform/engine/scene/missing.h"
#include "platform/engine/widgets/sprite.h"
#include "tests/support/screen_test.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

constexpr Color RED{255, 0, 0};
constexpr Color GREEN{0, 255, 0};
constexpr Color BLUE{0, 0, 255};

// Colours are given row by row from the top, and the height follows from their number, which
// should be a multiple of width.
Bitmap bitmapOf(int width, std::initializer_list<Color> colors) {
    Bitmap bitmap{width, static_cast<int>(colors.size()) / width, {}};
    for (Color color : colors) bitmap.pixels.push_back(toPixel(color));
    return bitmap;
}

// A view, not a copy: the bitmap has to live for as long as the bytes are used. A temporary lasts
// until the end of the statement that passes it.
std::span<const uint8_t> bytesOf(const Bitmap& bitmap) {
    return {reinterpret_cast<const uint8_t*>(bitmap.pixels.data()), bitmap.pixels.size() * sizeof(Pixel)};
}

class Drawing : public ScreenTest {
protected:
    template <class T>
    T* show(T* node, Point position = {360, 640}, int zOrder = 0) {
        // The default position is the middle of the screen.
        node->setPosition(position);
        scene.addChild(node, zOrder);
        return node;
    }

    // The rectangle around everything that is not black, in pixels.
    PixelRect litArea() {
        const Bitmap& picture = driver->screenshot();
        // Starts inside out so that the first lit pixel sets all four edges. right and bottom are
        // one past the last lit pixel; an entirely black picture gives a negative size.
        int left = picture.width, top = picture.height, right = 0, bottom = 0;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                if (colorOf(picture.row(y)[x]) == BLACK) continue;
                left = std::min(left, x), right = std::max(right, x + 1);
                top = std::min(top, y), bottom = std::max(bottom, y + 1);
            }
        }
        return {left, top, right - left, bottom - top};
    }

    Scene& scene = launchBlank();
};

TEST_F(Drawing, ScalesAboutTheAnchorAndThenTurnsClockwise) {
    Sprite* bar = show(create<Sprite>(Size{100, 10}), {200, 1000});
    bar->setAnchor({0, 0});
    bar->setScale(2, 3);
    // The anchor is the lower left corner, so the bar reaches from y 1000 to 1030, and its top row
    // is 1280 - 1030 = 250.
    EXPECT_EQ(litArea(), (PixelRect{200, 250, 200, 30}));

    bar->setRotation(90);
    // Turned about that corner, the bar hangs down from y 1000 to 800, and its top row is 280.
    EXPECT_EQ(litArea(), (PixelRect{200, 280, 30, 200}));
    EXPECT_TRUE(bar->contains({215, 850}));
    // This point lay inside the bar before the turn, so hit tests must follow the rotation.
    EXPECT_FALSE(bar->contains({300, 1010}));

    driver->resize({360, 320});
    // Each axis is stretched by itself, by 1/2 across and 1/4 down: 200 becomes 100, and 280
    // becomes 70.
    EXPECT_EQ(litArea(), (PixelRect{100, 70, 15, 50}));
}

TEST_F(Drawing, BlendsByZOrderWithOpacityButNotColourReachingChildren) {
    show(create<ColorLayer>(BLACK, 168), {}, 1);
    show(create<ColorLayer>(WHITE), {});
    // White seen through black at an alpha of 168 leaves 255 - 168 = 87. The black layer was added
    // first, so it is the z order that puts it on top.
    EXPECT_EQ(colorAt({5, 5}), (Color{87, 87, 87}));

    Node* parent = show(create<Node>(), {}, 2);
    parent->setOpacity(102);
    // If this reached the child, its red would be multiplied by blue and come out black.
    parent->setColor(BLUE);
    parent->addChild(create<ColorLayer>(RED, 128));
    // Red at an alpha of 51, which is a fifth.
    EXPECT_EQ(colorAt({5, 5}), (Color{121, 70, 70}));
    parent->setVisible(false);
    EXPECT_EQ(colorAt({5, 5}), (Color{87, 87, 87}));
}

TEST_F(Drawing, TintsAndFadesAPictureOfAnyWidth) {
    show(create<ColorLayer>(BLUE), {});
    Sprite* sprite = show(create<Sprite>(create<Texture>(bitmapOf(1, {{200, 100, 0}})), PixelRect{0, 0, 1, 1}), {});
    sprite->setAnchor({0, 0});
    sprite->setSize({7, 1});
    sprite->setColor({255, 0, 255});
    sprite->setOpacity(51);
    // The tint multiplies, leaving {200, 0, 0}. A fifth of that is 40, over four fifths of the
    // blue, 204.
    EXPECT_EQ(colorAt({0.5f, 0.5f}), (Color{40, 0, 204}));
    EXPECT_EQ(colorAt({6.5f, 0.5f}), (Color{40, 0, 204}));
    EXPECT_EQ(colorAt({7.5f, 0.5f}), BLUE);
}

TEST_F(Drawing, TurnsAStreamingPictureByQuartersWithCrispPixels) {
    // The first column lies outside the part shown, and must not bleed into it.
    const Bitmap pixels = bitmapOf(3, {{9, 9, 9}, RED, GREEN, {9, 9, 9}, BLUE, WHITE});
    auto* texture = create<Texture>(bytesOf(pixels), 3, 2);
    Sprite* sprite = show(create<Sprite>(texture, PixelRect{1, 0, 2, 2}));

    struct Case {
        int degrees;
        Color topLeft, topRight, bottomLeft;
    };
    for (const Case& turned :
         {Case{0, RED, GREEN, BLUE}, {90, BLUE, RED, WHITE}, {180, WHITE, BLUE, GREEN}, {-90, GREEN, WHITE, RED}}) {
        SCOPED_TRACE(turned.degrees);
        sprite->setRotation(turned.degrees);
        // The sprite is 2 by 2 and must fill the screen. After a quarter turn its width runs along
        // the screen's height, so the two scales change places.
        turned.degrees % 180 ? sprite->setScale(640, 360) : sprite->setScale(360, 640);
        EXPECT_EQ(colorAt({0.5f, 1279.5f}), turned.topLeft);
        // This point and the next touch the centre, where the four pixels meet and smoothing would
        // show first.
        EXPECT_EQ(colorAt({360.5f, 640.5f}), turned.topRight);
        EXPECT_EQ(colorAt({359.5f, 639.5f}), turned.bottomLeft);
        const std::vector<Pixel>& screen = driver->screenshot().pixels;
        // Exactly the four colours shown: a fifth would be a blend or the hidden column bleeding
        // in.
        EXPECT_EQ(std::set(screen.begin(), screen.end()).size(), 4u);
    }

    texture->update(bytesOf(bitmapOf(3, {RED, RED, BLUE, RED, RED, RED})));
    // One pixel is too little for a 3 by 2 texture, so this update is ignored and the one before
    // it stays. The sprite is still turned by -90, which puts the upper right pixel, blue, at the
    // upper left.
    texture->update(bytesOf(bitmapOf(1, {WHITE})));
    EXPECT_EQ(colorAt({1, 1279}), BLUE);
}

TEST(Resample, MixesPixelsByTheAreaThatTheyCover) {
    struct Case {
        Filter filter;
        std::vector<uint8_t> from, to;
    };
    // When enlarging, SMOOTH blends between pixel centres, and CRISP mixes only where a new pixel
    // straddles two old ones, like the 100 in the middle of five. When shrinking, 0, 0, 0 and 200
    // average to 50. The last row checks that rounding loses nothing from full white.
    for (const Case& row : {Case{Filter::SMOOTH, {0, 200}, {0, 50, 150, 200}},
                            {Filter::CRISP, {0, 200}, {0, 0, 200, 200}},
                            {Filter::CRISP, {0, 200}, {0, 0, 100, 200, 200}},
                            {Filter::SMOOTH, {0, 0, 0, 200, 100, 100, 100, 100}, {50, 100}},
                            {Filter::SMOOTH, {255, 255, 255}, std::vector<uint8_t>(7, 255)}}) {
        auto greys = [](const std::vector<uint8_t>& levels, bool upright) {
            const int count = static_cast<int>(levels.size());
            Bitmap bitmap{upright ? 1 : count, upright ? count : 1, {}};
            for (uint8_t level : levels) bitmap.pixels.push_back(toPixel({level, level, level}));
            return bitmap;
        };
        // The same levels are tried as a row and as a column, since both directions must give
        // equal results.
        for (bool upright : {false, true}) {
            const Bitmap source = greys(row.from, upright);
            const Bitmap expected = greys(row.to, upright);
            Bitmap result;
            result.reset(expected.width, expected.height);
            resample(source, source.bounds(), result, result.bounds(), row.filter);
            EXPECT_EQ(result.pixels, expected.pixels) << row.to.size() << (upright ? " down" : " across");
        }
    }
}

TEST_F(Drawing, ANineSliceKeepsItsCornersAndStretchesTheRest) {
    const std::string file = dataFolder.path("frame.png");
    ASSERT_TRUE(
        savePng(bitmapOf(4, {RED, RED, GREEN, BLUE, GREEN, GREEN, WHITE, GREEN, BLUE, BLUE, GREEN, RED}), file));
    // The centre slice is the single white pixel, which leaves borders of 2 on the left and 1 on
    // each other side. At 100 by 50 the centre grows to 97 by 48, while the corners keep their
    // size.
    Sprite* frame = show(create<NineSliceSprite>(file, PixelRect{2, 1, 1, 1}), {50, 25});
    frame->setSize({100, 50});

    for (auto [place, color] : {std::pair{Point{1.5f, 49.5f}, RED},
                                {{2.5f, 49.5f}, GREEN},
                                {{99.5f, 49.5f}, BLUE},
                                {{1.5f, 48.5f}, GREEN},
                                {{2.5f, 48.5f}, WHITE},
                                {{98.5f, 1.5f}, WHITE},
                                {{99.5f, 0.5f}, RED}})
        EXPECT_EQ(colorAt(place), color) << place;
}

TEST_F(Drawing, AFadePassesThroughBlackUnderTheOverlay) {
    show(create<ColorLayer>(RED), {});
    auto* next = create<Scene>();
    next->addChild(create<ColorLayer>(GREEN));
    // Its centre is at the origin, so it covers the point {1, 1}, which has to stay white
    // throughout the fade.
    scenes().getOverlay().addChild(create<Sprite>(Size{10, 10}));
    scenes().replace(next, 0.4f);
    driver->step();

    // The samples are 6 steps apart, so the fade takes 24: 12 down to black and 12 up to the new
    // scene. Halfway through each part, the colour is at half strength.
    for (auto [red, green] : {std::pair{255, 0}, {128, 0}, {0, 0}, {0, 128}, {0, 255}}) {
        EXPECT_NEAR(colorAt({100, 100}).red, red, 1);
        EXPECT_NEAR(colorAt({100, 100}).green, green, 1);
        EXPECT_EQ(colorAt({1, 1}), WHITE);
        driver->step(6);
    }
}

TEST_F(Drawing, SurvivesBadPicturesAndAbsurdScales) {
    // The PNG signature is right, so the file is recognised but then fails to decode, and is
    // reported as damaged rather than missing.
    const std::string damaged = dataFolder.write("damaged.png", "\x89PNG\r\n\x1a\n and no more");
    EXPECT_EQ(show(create<Sprite>("no/such.png"))->getSize(), Size{});
    show(create<NineSliceSprite>(damaged, PixelRect{1, 1, 1, 1}))->setSize({100, 100});
    EXPECT_THAT(takeMissingReports(),
                ElementsAre(HasSubstr("\"no/such.png\" is missing"), HasSubstr("damaged.png\" is damaged")));

    driver->resize({72, 128});
    // The rectangle is larger than the one-pixel texture, which must not cause reads outside it.
    Sprite* sprite = show(create<Sprite>(create<Texture>(bitmapOf(1, {RED})), PixelRect{0, 0, 5, 5}));
    // None of these scales gives an area that can be drawn, so the sprite is left out.
    for (float scale : {0.0f, INFINITY, NAN}) {
        sprite->setScale(scale);
        EXPECT_EQ(colorAt({360, 640}), BLACK) << scale;
    }
    // Far larger than the screen and mirrored, yet it still covers the centre.
    sprite->setScale(1e9f, -100);
    EXPECT_EQ(colorAt({360, 640}), RED);
}

TEST_F(Drawing, APictureFileBeyondAnyPicturesSizeIsNotRead) {
    const std::string picture = dataFolder.path("red.png");
    savePng(bitmapOf(1, {RED}), picture);
    Bytes bytes = readFile(picture).value();
    // Trailing bytes do not stop a picture from decoding.
    bytes.resize((16 << 20) + 1);
    ASSERT_TRUE(writeFileAtomically(picture, bytes));

    EXPECT_EQ(textures().load(picture), nullptr);
    EXPECT_THAT(takeMissingReports(), ElementsAre(HasSubstr("red.png")));
}

}  // namespace
}  // namespace engine
