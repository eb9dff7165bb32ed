// A black curtain over the whole screen. Main thread only.
#pragma once

#include <algorithm>

#include "platform/engine/scene/layer.h"
#include "shell/ingame/overlay_math.h"

class FadeLayer : public engine::ColorLayer {
public:
    bool init() { return ColorLayer::init(engine::BLACK, 0); }

    void darken() { fadeSpeed = SPEED; }
    void lighten() { fadeSpeed = -SPEED; }

    void advance(float dt) {
        fadeAlpha = std::clamp(fadeAlpha + fadeSpeed * dt, 0.0F, 1.0F);
        setOpacity(opacityOf(fadeAlpha));
    }

private:
    // Half a second either way.
    static constexpr float SPEED = 2;

    float fadeAlpha = 0;
    float fadeSpeed = 0;
};
