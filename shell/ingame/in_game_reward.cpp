/*
 * Steps the popup through its phases, one call to updateAnimation() at a time. The phases change
 * only slide, alpha and their speeds, and show() turns these into a position and an opacity.
 * initialize() must come first, since it finds the button that the other methods use.
 */
#include "shell/ingame/in_game_reward.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/app/runtime.h"
#include "shell/app/screen_kit.h"
#include "shell/ingame/overlay_math.h"

namespace {

// Places are in half widths of the screen, and speeds are per second.
constexpr float START_PLACE = -1;
constexpr float END_PLACE = 1.5F;
constexpr float SLIDE_IN_PULL = 15;
constexpr float SLOWEST_SLIDE_IN = 0.2F;
constexpr float FASTEST_SLIDE_IN = 2;
constexpr float SLIDE_OUT_ACCELERATION = 3;

constexpr float BLINK_SPEED = 2;
constexpr float FADE_OUT_SPEED = 1.5F;
constexpr int BLINK_COUNT = 2;

}  // namespace

void InGameReward::initialize(float frameWidth, float frameHeight) {
    setName("InGameReward");
    button = &screen::addLayout(*this, "scene/ingame_reward.csb").require<engine::Button>("Button_reward");
    // It is a button only in looks. Unseen at the centre between rewards, it would take fingers meant for steering.
    button->setTouchEnabled(false);
    halfWidth = std::trunc(engine::view().getVisibleSize().width) / 2;
    setDisplayRate(frameWidth, frameHeight);
    show();
}

void InGameReward::setDisplayRate(float frameWidth, float frameHeight) {
    button->setScaleX(shapeKeepingScale(frameWidth, frameHeight));
}

void InGameReward::setupAnimation(int amount) {
    screen::setLabel(*button, "label_reward", std::to_string(amount));
    phase = Phase::SlidingIn;
    slide = START_PLACE;
    slideSpeed = 0;
    alpha = 0;
    alphaSpeed = BLINK_SPEED;
    blinks = 0;
}

void InGameReward::updateAnimation(float dt) {
    // The clamp lets blink() and slideOut() rely on alpha stopping at exactly 0 or 1, however long
    // the frame was.
    if (phase != Phase::Idle) alpha = std::clamp(alpha + alphaSpeed * dt, 0.0F, 1.0F);
    switch (phase) {
        case Phase::Idle: break;
        case Phase::SlidingIn: slideIn(dt); break;
        case Phase::Blinking: blink(); break;
        case Phase::SlidingOut: slideOut(dt); break;
    }
    show();
}

void InGameReward::slideIn(float dt) {
    // The speed falls with the square of the distance left: at -1 the pull of 15 is cut to 2, at
    // -0.3 it is 1.35, and at -0.1 the 0.15 is raised to 0.2. Without that lower limit the popup
    // would creep and never reach the centre.
    slide += std::clamp(SLIDE_IN_PULL * slide * slide, SLOWEST_SLIDE_IN, FASTEST_SLIDE_IN) * dt;
    if (slide < 0) return;
    slide = 0;
    alphaSpeed = -BLINK_SPEED;
    phase = Phase::Blinking;
}

void InGameReward::blink() {
    const bool turns = alphaSpeed < 0 ? alpha <= 0 : alpha >= 1;
    if (!turns) return;
    alphaSpeed = -alphaSpeed;
    // Only a return to full alpha counts as a blink; at zero the speed has just turned positive,
    // and the test ends before the counter.
    if (alphaSpeed > 0 || ++blinks < BLINK_COUNT) return;
    alphaSpeed = -FADE_OUT_SPEED;
    phase = Phase::SlidingOut;
}

void InGameReward::slideOut(float dt) {
    slideSpeed += SLIDE_OUT_ACCELERATION * dt;
    slide += slideSpeed * dt;
    // Whichever limit comes first ends the phase. The fade takes 1 / 1.5 = 0.67 seconds, in which
    // the popup moves about 0.67 half widths, so it is normally the fade.
    if (slide < END_PLACE && alpha > 0) return;
    slide = 0;
    alpha = 0;
    phase = Phase::Idle;
}

void InGameReward::show() {
    setPosition({halfWidth * slide, yOffset});
    setOpacity(opacityOf(alpha));
}
