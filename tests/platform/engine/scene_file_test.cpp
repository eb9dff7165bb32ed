/*
 * Writes small scene files into a temporary folder, loads them through the engine and checks the
 * nodes, drawn pixels and reports that come out. The fixture points the asset roots at that
 * folder, and each loaded tree is hung into one running scene, where it stays until the test ends.
 * Mistakes in a file do not stop a load: they turn up in a list that takeMissingReports hands
 * over, so tests read it after each load that should complain. Size limits are tested from both
 * sides, with files generated to fall just under or well over them.
 */
#include "platform/engine/widgets/scene_file.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <tuple>

#include "platform/engine/base/file_utils.h"
#include "platform/engine/scene/missing.h"
#include "platform/engine/widgets/button.h"
#include "tests/support/screen_test.h"

namespace engine {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

class SceneFiles : public ScreenTest {
protected:
    // The members are initialised before this body runs, so realAssets still holds the roots in
    // force before the test, and the blank scene is launched with them.
    SceneFiles() { setAssetRoots({dataFolder.path()}); }
    // The roots outlive the fixture, so they have to be put back for the tests that follow.
    ~SceneFiles() override { setAssetRoots(realAssets); }

    // The scene takes the tree in, which keeps the returned reference valid. Repeated loads pile
    // up as siblings, so loops look things up from the returned node and not from the scene.
    Node& load(const std::string& path) {
        Node* top = loadSceneFile(path);
        scene.addChild(top);
        return *top;
    }

    const std::vector<std::string> realAssets = assetRoots();
    Scene& scene = launchBlank();
};

TEST_F(SceneFiles, BuildNodesFromOverridesThenTheFileThenStyles) {
    ASSERT_TRUE(savePng({1, 1, {toPixel(WHITE)}}, dataFolder.path("white.png")));
    dataFolder.write("scene/styles.json",
                     R"({ "big": { "type": "label", "fontSize": 50, "bold": true, "text": "style" } })");
    dataFolder.write("base.csb", R"({ "nodes": [ { "name": "root", "position": [360, 640], "children": [
        { "name": "button", "type": "button", "image": "white.png", "size": [200, 100], "color": "#2040ff",
          "position": [0, -100], "title": { "text": "go" }, "children": [
            { "name": "label", "style": "big", "fontSize": 30, "text": "base", "position": [10, 20], "scale": [2, 3],
              "anchor": [0, 0], "opacity": 9, "visible": false } ] } ] } ] })");
    dataFolder.write("variant.csb", R"({ "extends": "base.csb", "overrides": { "label": { "text": "variant" } } })");

    // The text is given in all three places and the override wins. The font size is in the file
    // and the style, so 30 beats 50, and bold comes from the style alone.
    Node& top = load("variant.csb");
    // The returned node is not the file's own "root" but a parent above it.
    EXPECT_EQ(top.getName(), "Scene");
    const Label& label = top.require<Label>("root/button/label");
    EXPECT_EQ(label.getText(), "variant");
    EXPECT_EQ(label.getStyle().fontSize, 30);
    EXPECT_TRUE(label.getStyle().bold);
    // The button's middle is at (360, 640 - 100), so its lower left corner is at (260, 490). The
    // label starts at (270, 510), and (1, 1) inside it, scaled by 2 and 3, lands on (272, 513).
    EXPECT_EQ(label.toView({1, 1}), (Point{272, 513}));
    EXPECT_EQ(label.getOpacity(), 9);
    EXPECT_FALSE(label.isVisible());
    EXPECT_EQ(textOf("button"), "go");
    // Half of the button's size of 200 x 100: the title is centred without being given a position.
    EXPECT_EQ(top.require<Button>("button").getTitle().getPosition(), (Point{100, 50}));
    // One unit inside the button's corner. The image is white, so the tint shows as it is.
    EXPECT_EQ(colorAt({261, 491}), (Color{0x20, 0x40, 0xFF}));
}

TEST_F(SceneFiles, PlayTimelinesInALoop) {
    dataFolder.write("base.csb", R"({ "nodes": [ { "name": "star", "position": [7, 0] } ],
        "timelines": { "drift": { "duration": 2, "tracks": [
            { "node": "star", "property": "y", "keys": [[0.5, 100], [1.5, 300]] },
            { "node": "star", "property": "opacity", "ease": "sine", "keys": [[0, 0], [1.5, 200]] } ] } } })");
    dataFolder.write("variant.csb", R"({ "extends": "base.csb" })");
    Node& top = load("variant.csb");
    // The timeline is asked for by the name of the variant, which has none of its own, so it must
    // be found through "extends".
    top.runAction(loadTimeline("variant.csb", "drift"));
    const Node& star = top.require("star");

    // At 60 frames a second the checks fall at 0.5, 1, 1.75 and 3 seconds. Sine easing a third of
    // the way gives (1 - cos 60°) / 2 = 0.25, so opacity is 50 of 200. After 1.5 seconds the last
    // keys hold, and second 3 is second 1 of the next round.
    for (auto [frames, y, opacity] : {std::tuple{30, 100, 50}, {30, 200, 150}, {45, 300, 200}, {75, 200, 150}}) {
        driver->step(frames);
        EXPECT_NEAR(star.getPosition().y, y, 0.01);
        EXPECT_EQ(star.getOpacity(), opacity);
    }
    EXPECT_EQ(star.getPosition().x, 7);
}

TEST_F(SceneFiles, ReportWhatIsWrongAndStillLoad) {
    // A style whose child uses the same style would build nodes without end, so loading it must
    // stop with a single report.
    dataFolder.write("scene/styles.json", R"({ "nest": { "children": [ { "style": "nest" } ] } })");
    for (auto [content, report] : {
             std::pair{R"({ "nodes": [ )", "\"bad.csb\" is missing or damaged"},
             {R"({ "nodes": [1] })", "\"bad.csb\" has a bad \"nodes\""},
             {R"({ "nodes": [ { "name": "n", "position": [1, "2"] } ] })", "bad \"position\" of \"n\""},
             {R"({ "nodes": [ { "name": {} } ] })", "bad \"name\""},
             {R"({ "nodes": [ { "type": "wheel" } ] })", "bad \"type\""},
             {R"({ "nodes": [ { "color": "#12345g" } ] })", "bad \"color\""},
             {R"({ "nodes": [ { "type": "label", "fontSize": 1e300 } ] })", "bad \"fontSize\""},
             {R"({ "nodes": [ { "style": "absent" } ] })", "bad \"style\""},
             {R"({ "nodes": [ { "style": "nest" } ] })", "bad \"children\""},
             {R"({ "nodes": [ { "type": "button", "image": "no.png", "insets": [1, 1, 1, 1] } ] })",
              "\"no.png\" is missing"},
             {R"({ "extends": "bad.csb" })", "bad \"extends\""},
             {R"({ "extends": "absent.csb" })", "\"absent.csb\" is missing"},
         }) {
        // The same name is written again for each case, so the loader must not answer from an
        // earlier reading. One case extends this very file, which must end as well.
        dataFolder.write("bad.csb", content);
        load("bad.csb");
        // Exactly one report is expected, so a single mistake must not set off others.
        EXPECT_THAT(takeMissingReports(), ElementsAre(HasSubstr(report))) << content;
    }

    // The file now holds the last case of the loop, which has no timelines. A missing one still
    // gives an action that can be run and a scene that can be drawn.
    scene.runAction(loadTimeline("bad.csb", "spin"));
    driver->step();
    driver->screenshot();
    EXPECT_THAT(takeMissingReports(), Contains(HasSubstr("the timeline \"spin\" of \"bad.csb\" is missing")));
}

TEST_F(SceneFiles, RefuseLooksThatWouldTakeGigabytesOnceDrawn) {
    ASSERT_TRUE(savePng({1, 1, {toPixel(WHITE)}}, dataFolder.path("white.png")));
    // Each of a thousand pixels a side, shown at that size, scaled up by its parent or by a timeline.
    const auto file = [](int count, const std::string& sprite, const std::string& root = "") {
        std::string nodes;
        for (int index = 0; index < count; ++index)
            nodes += std::string{index ? "," : ""} + R"({ "type": )" + sprite + R"(, "size": [1000, 1000] })";
        return R"({ "nodes": [ { "name": "root", )" + root + R"("children": [)" + nodes +
               R"(] } ], "timelines": { "pulse": { "duration": 1, "tracks": [ { "node": "root", "property": "scale",
               "keys": [[0, 1], [1, 1.03]] } ] } } })";
    };
    // Areas count with the square of the scale. Thirteen sprites at 1.03 make 13.8 million pixels
    // and are accepted; four at scale 2 make 16 million and are refused, so the limit lies
    // between. Forty at 0.1 come to only 0.4 million.
    for (const auto& [content, refused] : {
             std::pair{file(13, R"("sprite", "image": "white.png")"), false},
             {file(16, R"("sprite", "image": "white.png")"), true},
             {file(16, R"("label", "text": "x")"), true},
             {file(4, R"("sprite", "image": "white.png")", R"("scale": 2, )"), true},
             {file(40, R"("sprite", "image": "white.png", "scale": 0.1)"), false},
             // The timeline sets the root's scale, whatever the file gave it.
             {file(16, R"("sprite", "image": "white.png")", R"("scale": 0.1, )"), true},
         }) {
        dataFolder.write("large.csb", content);
        const Node& top = load("large.csb");
        driver->step();
        // A refused file still gives a top node, but an empty one, along with one report.
        EXPECT_EQ(top.find("root") == nullptr, refused) << content;
        EXPECT_EQ(takeMissingReports().size(), refused ? 1U : 0U) << content;
    }
    // The two calls build equal strings, so a place found in one is valid in the other. 4 * 2.01 *
    // 2.01 gives 16.2 million pixels from the timeline's scale alone.
    dataFolder.write("large.csb", file(4, R"("sprite", "image": "white.png")")
                                      .replace(file(4, R"("sprite", "image": "white.png")").find("1.03"), 4, "2.01"));
    EXPECT_EQ(load("large.csb").find("root"), nullptr);
    EXPECT_THAT(takeMissingReports(), ElementsAre(HasSubstr("\"large.csb\" has pictures and texts too large to draw")));
}

// Twenty labels inside a chain of nodes that a timeline scales up by 1.8 each, naming each node alone or by its path.
std::string scaledChain(int length, bool byPath) {
    std::string nodes = R"({ "type": "label", "text": "x", "size": [100, 40] })";
    for (int label = 1; label < 20; ++label) nodes += R"(, { "type": "label", "text": "x", "size": [100, 40] })";
    std::string tracks;
    std::string path = "root";
    for (int link = 0; link < length; ++link) {
        // Grows to "root/link0/link1" and so on, while the short form takes only what follows the
        // last slash.
        path += "/link" + std::to_string(link);
        tracks += std::string{tracks.empty() ? "" : ", "} + R"({ "node": ")" +
                  (byPath ? path : path.substr(path.rfind('/') + 1)) +
                  R"(", "property": "scale", "keys": [[0, 1], [1, 1.8]] })";
    }
    // Wraps from the innermost link outwards, so link0 ends up directly under root, as the paths
    // above say.
    for (int link = length - 1; link >= 0; --link)
        nodes = R"({ "name": "link)" + std::to_string(link) + R"(", "children": [)" + nodes + "] }";
    return R"({ "nodes": [ { "name": "root", "children": [)" + nodes +
           R"(] } ], "timelines": { "grow": { "duration": 1, "tracks": [)" + tracks + "] } } }";
}

TEST_F(SceneFiles, NestedTimelineScalesMultiply) {
    // The labels cover 20 * 100 * 40 = 80,000 units. Three links enlarge that 34 times, to 2.7
    // million; fourteen enlarge it some 14 million times. Counting one timeline alone would give
    // 259,200 and let both through.
    for (const auto& [length, byPath, refused] :
         {std::tuple{3, false, false}, {14, false, true}, {3, true, false}, {14, true, true}}) {
        dataFolder.write("chain.csb", scaledChain(length, byPath));
        EXPECT_EQ(load("chain.csb").find("root") == nullptr, refused) << length << " links, by path " << byPath;
        EXPECT_EQ(takeMissingReports().size(), refused ? 1U : 0U) << length << " links, by path " << byPath;
    }
}

// In a box one unit high, each label's lines, at the smallest font, stand hundreds of units out of it.
TEST_F(SceneFiles, ALabelIsCountedByTheLinesThatItPaintsWhereTheyStandOutOfItsBox) {
    std::string words;
    for (int word = 0; word < 8000; ++word) words += "x ";
    // By their boxes alone, forty labels would cover just 80,000 units and be accepted.
    for (const auto& [count, refused] : {std::pair{1, false}, {40, true}}) {
        std::string nodes;
        for (int label = 0; label < count; ++label)
            nodes += std::string{label ? ", " : ""} +
                     R"({ "type": "label", "fontSize": 9, "size": [2000, 1], "text": ")" + words + R"(" })";
        dataFolder.write("lines.csb", R"({ "nodes": [ { "name": "root", "children": [)" + nodes + "] } ] }");
        EXPECT_EQ(load("lines.csb").find("root") == nullptr, refused) << count << " labels";
        EXPECT_EQ(takeMissingReports().size(), refused ? 1U : 0U) << count << " labels";
    }
}

TEST_F(SceneFiles, OfTheGameAllLoadWithoutAReport) {
    setAssetRoots(realAssets);
    const std::filesystem::path styles = fullPath("scene/styles.json");
    for (const auto& file : std::filesystem::directory_iterator{styles.parent_path()}) {
        // The styles share the folder but are no scene. Any other entry there is loaded as one and
        // must have a node named "root".
        if (file.path() == styles) continue;
        EXPECT_TRUE(load(file.path()).find("root")) << file;
    }
}

}  // namespace
}  // namespace engine
