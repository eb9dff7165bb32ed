/*
 * Tests the pause menu's options, from the visible buttons to the hidden sequences of presses.
 * Options are changed in the open menu, shown by its labels and title colours, and reach the
 * stored settings when the menu closes. The no-death mode is switched on here too but ends in a
 * different way, and the last test runs the sequence matcher alone, without a scene.
 */
#include "shell/ingame/in_game_menu.h"

#include "platform/engine/system/config.h"
#include "tests/shell/ingame/play_test.h"

namespace {

constexpr engine::Color RED_ORANGE{255, 32, 0};
constexpr engine::Color ORANGE{255, 165, 0};

class InGameMenuTest : public PlayTest {
protected:
    void openMenu() {
        enterScene();
        driver->pressBack();
    }

    // Needs the menu to be open, since the result of the search is dereferenced unchecked.
    InGameMenu& menu() const { return *driver->find<InGameMenu>("InGameMenu"); }
    engine::Color titleColor(const char* button) const {
        return driver->find<engine::Button>(button)->getTitle().getColor();
    }
    static GameSetting stored() { return *GameSettingRepository{}.load(); }
};

TEST_F(InGameMenuTest, OptionsAreStoredOnClosingAndHoldInTheNextPlay) {
    openMenu();
    const GameSetting before = stored();
    EXPECT_EQ(textOf("label_sound") + textOf("label_button") + textOf("button_screen"), "OnLeftFull screen");
    // Has to come before the sequence, because the picture's position can be set only in the
    // original shape.
    tap("button_screen");
    enterSequence("pauseMenu.positionOrder");
    tap("button_sound");
    tap("button_button");
    // Nothing is written while the menu is open, however many options have changed.
    EXPECT_TRUE(stored() == before);
    driver->pressBack();
    EXPECT_FALSE(stored().sound());

    openMenu();
    EXPECT_EQ(textOf("label_sound") + textOf("label_button") + textOf("button_screen"), "OffRightOriginal screen");
    EXPECT_TRUE(host().getFixAspectRatioFlag());
    EXPECT_TRUE(host().getVPositionFlag());
}

TEST_F(InGameMenuTest, EachHiddenSequenceSetsItsOwnOptionAlone) {
    struct Case {
        const char* order;
        const char* indicator;
        engine::Color color;
    };
    const Case cases[]{
        {"pauseMenu.noDeathOrder", "button_continue", RED_ORANGE},
        {"pauseMenu.shotOrder", "button_sound", ORANGE},
        {"pauseMenu.positionOrder", "button_screen", ORANGE},
    };
    for (const Case& entered : cases) {
        openMenu();
        // The position sequence has no effect in full screen, so the shape is switched first,
        // unless it is already the original one.
        if (!menu().getMenuCmdFlag3()) tap("button_screen");
        enterSequence(entered.order);
        // Comparing addresses picks out the entered case. Its own button must be coloured and the
        // other two must stay white.
        for (const Case& other : cases)
            EXPECT_EQ(titleColor(other.indicator), &other == &entered ? other.color : engine::WHITE) << entered.order;

        // A second time switches the two options off again, but not the no-death mode.
        enterSequence(entered.order);
        EXPECT_EQ(titleColor(entered.indicator), entered.color == ORANGE ? engine::WHITE : RED_ORANGE);
    }
}

TEST_F(InGameMenuTest, ThePicturesPositionExistsOnlyInItsOwnShape) {
    openMenu();
    enterSequence("pauseMenu.positionOrder");
    EXPECT_FALSE(menu().getVPositionFlag());
    tap("button_screen");
    enterSequence("pauseMenu.positionOrder");
    EXPECT_TRUE(menu().getVPositionFlag());
    // Going back to full screen also clears the position.
    tap("button_screen");
    EXPECT_FALSE(menu().getVPositionFlag());
}

TEST_F(InGameMenuTest, TheNoDeathModeLastsUntilContinueIsPressed) {
    const auto survivesAHit = [this] {
        waitForShip();
        wreckShip();
        driver->step(5);
        return host().getStatus().controlsActive;
    };
    openMenu();
    enterSequence("pauseMenu.noDeathOrder");
    tap("button_close");
    EXPECT_TRUE(survivesAHit());
    // The picture's first four columns, which are its bottom edge once it is upright.
    const uint8_t* row = driver->find<BoardPicture>("picture")->getPixels() + 100 * 512 * 4;
    // The mode marks the picture: in row 100, pixel 8 is 32 brighter than pixel 7 and capped at
    // 255, so 240 would give 255 and not 272.
    EXPECT_EQ(row[8 * 4], std::min(row[7 * 4] + 32, 255));

    driver->pressBack();
    tap("button_continue");
    EXPECT_FALSE(survivesAHit());
}

TEST_F(InGameMenuTest, AWrongPressStartsASequenceOverWithoutCounting) {
    const auto completes = [](const std::string& presses, size_t length = 3) {
        HiddenSequence sequence{"pauseMenu.shotOrder", length};
        bool completed = false;
        // Only the answer to the last press counts.
        for (const char press : presses) completed = sequence.press(HiddenSequence::Symbol(press - '0'));
        return completed;
    };
    ASSERT_EQ(engine::config::overrideFromJson(R"({"pauseMenu": {"shotOrder": [0, 1, 1]}})"), std::nullopt);
    EXPECT_TRUE(completes("1011"));
    // The second 0 is wrong and starts the sequence over, but is not taken as its new first press,
    // so both 1s are wrong too. In the next case another 0 follows and the sequence completes.
    EXPECT_FALSE(completes("0011"));
    EXPECT_TRUE(completes("010011"));
    // An order with fewer entries than the required length can never complete.
    EXPECT_FALSE(completes("011", 8));
}

}  // namespace
