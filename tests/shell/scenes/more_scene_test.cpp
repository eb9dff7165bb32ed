/*
 * Checks the screen that advertises other games, against a local site that serves a catalogue of
 * twelve apps with their pictures. The site belongs to the fixture, so it is up before a test
 * launches the game. frames() collects the apps' nodes from the scene, and the tests measure them
 * in view coordinates or tap them and look at the pages opened. Two tests replace what is served
 * or kept, to see how the scale is limited and when the screen stays shut.
 */
#include <set>

#include "platform/engine/base/file_utils.h"
#include "services/platform/more_manager.h"
#include "tests/shell/menus_test.h"

namespace {

using engine::Node;
using engine::Point;

class MoreGamesScreen : public MenusTest {
protected:
    void open() {
        launchToMainMenu();
        tap("button_more_games");
        await("MoreScene");
    }

    // Gives the frames in the order of the scene's children and leaves out those without an app.
    // The pointers belong to the scene and must not be used once it has gone.
    std::vector<Node*> frames() const {
        std::vector<Node*> found;
        for (const auto& child : driver->find("MoreScene/MoreScene")->getChildren())
            if (child->find("button_app")) found.push_back(child.get());
        return found;
    }

    MoreGamesSite site = serveMoreGames();
};

TEST_F(MoreGamesScreen, FillsTheGridRowByRowFromTheBottomAndCentresItAcross) {
    struct Row {
        bool portrait;
        float firstRowBottom;
        float lastRowBottom;
    };
    // The rows stand at the layout's heights. The frames are 160 units wide, which neither layout's margin was made
    // for.
    for (const Row& row : {Row{true, 209.92F, 897.28F}, {false, 320, 684.8F}}) {
        // Has to be set before the launch. The second row's launch then meets MoreScene ahead of
        // the title and leaves it by button_start.
        engine::config::setFlag("standIns.moreGames.portrait", row.portrait);
        launchGame();
        if (!row.portrait) tap("MoreScene/button_start");
        tap("Title/button_start");
        tap("button_more_games");
        await("MoreScene");

        ASSERT_EQ(frames().size(), 12U);
        const Node& first = *frames().front();
        const Node& last = *frames().back();
        const Point bottomLeft = first.toView({0, 0});
        // The last frame's right edge stands for the whole grid's, which holds as long as the
        // twelve apps fill their rows.
        const Point topRight = last.toView({last.getSize().width, last.getSize().height});
        EXPECT_NEAR(bottomLeft.y, row.firstRowBottom, 0.01F);
        EXPECT_NEAR(last.toView({0, 0}).y, row.lastRowBottom, 0.01F);
        // Centred on a view 720 units wide, the grid leaves as much room on the left as on the
        // right.
        EXPECT_NEAR(bottomLeft.x, 720 - topRight.x, 0.01F) << "portrait " << row.portrait;
        EXPECT_LT(frames()[1]->toView({0, 0}).x, topRight.x) << "the second app is to the right of the first";
    }
}

TEST_F(MoreGamesScreen, EachAppOpensItsOwnPageAndOnlyTheInstalledOneIsMarked) {
    ASSERT_FALSE(engine::config::overrideFromJson(R"({"standIns": {"moreGames": {"installed": ["app7"]}}})"));
    open();

    // A button's usual number of children. One more than these is the mark of an installed app.
    constexpr size_t LOOKS = 2;
    for (const Node* frame : frames()) {
        const Node& button = *frame->find("button_app");
        // Taps by position, because the twelve buttons share one name and a search by it could not
        // tell them apart.
        driver->tapAt(button.toView(button.getSize().centre()));
        ASSERT_FALSE(pagesOpened.empty());
        EXPECT_EQ(button.getChildren().size() > LOOKS, pagesOpened.back() == "https://otherApp/app7");
    }
    // A set drops repeats, so twelve entries mean that no two apps opened the same page.
    EXPECT_EQ(std::set(pagesOpened.begin(), pagesOpened.end()).size(), 12U);

    tap("button_more");
    EXPECT_EQ(pagesOpened.back(), "https://makersStore/");
}

TEST_F(MoreGamesScreen, EveryButtonClicks) {
    open();
    // Silences the menu's tune alone.
    Sound::instance().suspend();
    // The order matters: button_start leaves for the main menu, so it comes last.
    for (const char* button : {"button_app", "button_more", "button_start"}) EXPECT_TRUE(tapIsHeard(button)) << button;
    await("MainMenu");
    tap("button_more_games");
    EXPECT_TRUE(tapIsHeard("MoreScene/button_close"));
}

TEST_F(MoreGamesScreen, LeadsBackToTheMenuThatOpenedIt) {
    open();
    tap("button_close");
    await("MainMenu");
    // Back opens EndDialog, the other way into the screen, and from there too the return is to the
    // menu.
    driver->pressBack();
    tap("EndDialog/button_more_games");
    await("MoreScene");
    driver->pressBack();
    await("MainMenu");
}

TEST_F(MoreGamesScreen, ClampsItsScaleWhateverTheKeptBackgroundHasBecome) {
    // The manager kept a background of the screen's size; the file changed on disk since, to one that would scale
    // everything else by 8.
    launchToMainMenu();
    std::array<_IconInfo, MoreManager::ICONS_SHOWN> apps;
    _MoreEtcImgInfo pictures;
    // Asks the manager for the path of the background that it keeps, so that the file can be
    // overwritten behind its back.
    MoreManager::getInstance().getIconlist(apps, pictures);
    ASSERT_FALSE(pictures.background.empty());
    // The view is 720 units wide, and 720 / 90 = 8.
    engine::writeFileAtomically(pictures.background, engine::asBytes(MoreGamesSite::png(90, 160, engine::WHITE)));
    tap("button_more_games");
    await("MoreScene");
    ASSERT_FALSE(frames().empty());
    EXPECT_EQ(frames().front()->getScale(), (Point{MoreManager::MOST_ITEM_SCALE, MoreManager::MOST_ITEM_SCALE}));
}

TEST_F(MoreGamesScreen, FitsEachIconInsideItsFramesBorderAndCentresIt) {
    const std::string background = engine::readTextFile("res/ios/menu_main/Main_menu_BG.png").value();
    // A frame of 160 x 160 units, whose rounded border needs at least 4% of its side along each edge.
    const std::string frame = engine::readTextFile("res/ui/panel.png").value();
    // Comes to 6.4 units, which leaves a square of 147.2 for the icon. The picture 150 wide is
    // therefore just too large, and the one 140 high fits as it is.
    constexpr float BORDER = 160 * 0.04F;
    // Larger than the frame, as large, wide and tall: three apps of each.
    const std::string icons[] = {
        MoreGamesSite::png(1024, 1024, engine::WHITE), MoreGamesSite::png(160, 160, engine::WHITE),
        MoreGamesSite::png(150, 50, engine::WHITE), MoreGamesSite::png(40, 140, engine::WHITE)};
    // Hides the fixture's site of the same name, and is set up before open() launches the game.
    const MoreGamesSite site{engine::config::text("app.packageId"), [&](const std::string& name) {
                                 // The number in the name picks the picture: app7 gets 7 % 4 = 3,
                                 // the tall one.
                                 if (name.starts_with("app")) return icons[std::stoul(name.substr(3)) % 4];
                                 return name == "BG" ? background : frame;
                             }};
    open();
    ASSERT_EQ(frames().size(), 12U);
    for (const Node* app : frames()) {
        const Node& button = *app->find("button_app");
        const engine::Size room = app->getSize();
        const engine::Size drawn = button.getSize();
        // Goes through view coordinates into the frame's own, so the button's scale counts and the
        // frame's does not.
        const Point low = app->fromView(button.toView({0, 0}));
        const Point high = app->fromView(button.toView({drawn.width, drawn.height}));
        SCOPED_TRACE(testing::Message() << "an icon of " << drawn);
        EXPECT_GE(std::min(low.x, low.y), BORDER);
        EXPECT_GE(std::min(room.width - high.x, room.height - high.y), BORDER);
        // The midpoint of the two corners is the icon's centre, whatever its shape.
        EXPECT_LT(((low + high) * 0.5F - room.centre()).length(), 0.01F);
    }
}

TEST_F(MoreGamesScreen, StaysShutWithoutACatalogueOrAUsableBackground) {
    const std::pair<const char*, std::string> faults[] = {
        {"/a.json", ""},
        {"/img/BG.png", "<html>"},
        // It would set the scale of everything else to 720.
        {"/img/BG.png", MoreGamesSite::png(1, 1, engine::WHITE)},
    };
    for (const auto& [path, content] : faults) {
        // Empty content stands for a server error, and the other faults arrive with a status of
        // 200.
        site.server.serve(path, content, content.empty() ? 500 : 200);
        launchToMainMenu();
        tap("button_more_games");
        driver->pressBack();
        tap("EndDialog/button_more_games");
        // Both ways in are tried. Back still reaches the menu after the first, and the dialog is
        // still up after the second, so neither has opened the screen.
        EXPECT_TRUE(shows("MainMenu/EndDialog")) << path << " of " << content.size() << " bytes";
        // Puts a full catalogue back, so that the next round has a single fault.
        site.publish(MoreGamesSite::numbered(12));
    }
}

}  // namespace
