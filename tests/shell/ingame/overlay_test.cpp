/*
 * Tests the pieces laid over the game picture one at a time, each alone on a blank scene. Their
 * animations are advanced by hand with a fixed time step, and the tests count the steps until a
 * condition changes, so a changed duration shows up as a different count.
 */
#include "shell/ingame/in_game_reward.h"
#include "shell/ingame/in_start_msg.h"
#include "shell/ingame/node_object.h"
#include "tests/support/screen_test.h"

namespace {

// A power of two, so that the sums are exact.
constexpr float DT = 1.0F / 64;

class OverlayTest : public ScreenTest {
protected:
    template <class Piece>
    Piece& add() {
        engine::Scene& scene = launchBlank();
        auto* piece = engine::create<Piece>();
        scene.addChild(piece);
        return *piece;
    }
};

TEST_F(OverlayTest, AButtonFadesAsTheShipComesNear) {
    auto& button = add<NodeObject>();
    button.setScreenSize(360, 640);
    button.loadcsb("scene/ingame_bomb.csb", "Button_bomb");
    button.setPosition_topLeft(0.5F, 0.75F);
    EXPECT_EQ(button.getPosition(), (engine::Point{-180, 160}));

    // Offsets are fractions of the screen, measured from the button: (-0.5, 0.25) of 360 by 640 is
    // its position (-180, 160). With the ship right on it the opacity is 51, a fifth of 255.
    const std::pair<engine::Point, int> cases[]{{{0, 0}, 51}, {{0.25F, 0}, 130}, {{0, -0.125F}, 113}, {{0.5F, 0}, 255}};
    for (const auto& [offset, opacity] : cases) {
        button.setAlphaRate(true, -0.5F + offset.x, 0.25F + offset.y);
        EXPECT_EQ(button.getOpacity(), opacity) << offset;
    }
    button.setAlphaRate(false, -0.5F, 0.25F);
    EXPECT_EQ(button.getOpacity(), 255);
}

TEST_F(OverlayTest, AMessageHoldsForThreeSecondsOrBlinksTwentyTimes) {
    auto& message = add<InStartMsg>();
    message.initialize();
    const engine::Node& label = message.require("label_message");

    // A fade takes seven steps either way, and the last step of fading in is the first of the hold.
    for (const auto& [mode, steps, stepsAtFullAlpha] :
         {std::tuple{InStartMsg::FADE, 6 + 192 + 7, 192}, {InStartMsg::BLINK, 20 * 14, 20}}) {
        // At 64 steps a second the hold of three seconds is 192 steps, 205 with both fades. A
        // blink has no hold, so each of the 20 takes 14 steps and is opaque for one.
        message.setupText(mode, "Good luck!");
        int taken = 0;
        int opaque = 0;
        for (; message.isPlaying() && taken < 1000; ++taken) {
            EXPECT_TRUE(label.isShown());
            message.exec(DT);
            if (label.getOpacity() == 255) ++opaque;
        }
        EXPECT_EQ(taken, steps);
        EXPECT_EQ(opaque, stepsAtFullAlpha);
        EXPECT_FALSE(label.isShown());
    }
}

TEST_F(OverlayTest, TheRewardSlidesInBlinksTwiceAndSlidesOut) {
    auto& popup = add<InGameReward>();
    popup.initialize(720, 1280);
    popup.setYOffset(40);
    const auto stepsWhile = [&popup](auto condition) {
        int steps = 0;
        for (; condition() && steps < 1000; ++steps) popup.updateAnimation(DT);
        return steps;
    };
    const auto x = [&popup] { return popup.getPosition().x; };

    popup.setupAnimation(5);
    stepsWhile([&] { return x() < 0; });
    // A new reward replaces the one at rest and starts again from the left. One step moves it from
    // -360 to -348.75.
    popup.setupAnimation(20);
    popup.updateAnimation(DT);
    EXPECT_EQ(textOf("label_reward"), "20");
    EXPECT_EQ(popup.getPosition(), (engine::Point{360 * (-1 + 2 * DT), 40}));

    // 0.32 s at full speed, 0.39 s slowing down and 0.58 s creeping.
    EXPECT_NEAR(stepsWhile([&] { return x() < 0; }), 1.29 / DT, 3);
    // Two blinks are four fades of 32 steps, about two seconds in all.
    EXPECT_EQ(stepsWhile([&] { return x() == 0; }), 4 * 32 + 1);
    EXPECT_EQ(stepsWhile([&] { return x() > 0; }), 42);
    EXPECT_EQ(popup.getOpacity(), 0);
}

}  // namespace
