/*
 * Animates one line of text by moving alpha at a signed speed that flips at either end. A FADE
 * message holds at full alpha and ends at its first return to zero, while a BLINK message turns at
 * once and repeats. initialize() must come before the rest, since it finds the label.
 */
#include "shell/ingame/in_start_msg.h"

#include "shell/app/screen_kit.h"
#include "shell/ingame/overlay_math.h"

namespace {

constexpr float FONT_SIZE = 56;
constexpr float FADE_SPEED = 10;
constexpr float HOLD_SECONDS = 3;
constexpr int BLINK_COUNT = 20;

}  // namespace

void InStartMsg::initialize() {
    // Only the dialog's label is wanted. Its hidden buttons take no touches.
    engine::Node& root = screen::addLayout(*this, "scene/dialog_diamond.csb");
    for (const char* name : {"image_bg", "button_no", "button_yes"}) root.require(name).setVisible(false);
    if (engine::Node* close = root.find("button_close")) close->setVisible(false);

    label = &root.require<engine::Label>("label_message");
    label->setFontSize(FONT_SIZE);
    label->setVisible(false);
}

void InStartMsg::setupText(int newMode, std::string text) {
    mode = newMode;
    playing = true;
    blinks = 0;
    hold = 0;
    alpha = 0;
    speed = FADE_SPEED;
    label->setText(std::move(text));
    label->setOpacity(0);
    label->setVisible(true);
}

void InStartMsg::exec(float dt) {
    if (!playing) return;
    alpha += speed * dt;
    if (speed > 0 && alpha >= 1)
        reachFullAlpha(dt);
    else if (speed < 0 && alpha <= 0)
        reachZeroAlpha();
    label->setOpacity(opacityOf(alpha));
}

void InStartMsg::reachFullAlpha(float dt) {
    alpha = 1;
    // The speed stays positive during the hold, so each exec() overshoots 1, is set back here and
    // adds its time until 3 seconds have passed.
    hold += dt;
    if (mode == BLINK || hold >= HOLD_SECONDS) speed = -speed;
}

void InStartMsg::reachZeroAlpha() {
    alpha = 0;
    speed = -speed;
    // The twentieth return to zero ends a BLINK message. At a tenth of a second each way, that
    // takes at least 4 seconds.
    if (mode == BLINK && ++blinks < BLINK_COUNT) return;
    playing = false;
    label->setVisible(false);
}
