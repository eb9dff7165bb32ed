// The popup that slides in with the diamonds a stage clear has earned, blinks twice and slides out. Main thread only.
#pragma once

#include "platform/engine/scene/layer.h"
#include "platform/engine/widgets/button.h"

class InGameReward : public engine::Layer {
public:
    void initialize(float frameWidth, float frameHeight);
    void setDisplayRate(float frameWidth, float frameHeight);
    void setYOffset(float offset) { yOffset = offset; }

    // Starts over from the left, even if it is showing another amount.
    void setupAnimation(int amount);
    // The scene drives it, so that it stands still while play does.
    void updateAnimation(float dt);

private:
    enum class Phase { Idle, SlidingIn, Blinking, SlidingOut };

    void slideIn(float dt);
    void blink();
    void slideOut(float dt);
    void show();

    engine::Button* button = nullptr;
    float halfWidth = 0;
    float yOffset = 0;
    Phase phase = Phase::Idle;
    // In half widths from the centre.
    float slide = -1;
    float slideSpeed = 0;
    float alpha = 0;
    float alphaSpeed = 0;
    int blinks = 0;
};
