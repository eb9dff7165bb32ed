// The makers' three logos, shown for a moment on the way to the title. Main thread only.
#pragma once

#include "platform/engine/scene/layer.h"

class LogoScene : public engine::Layer {
public:
    static engine::Scene* scene();

    bool init();
    // Fades to the more-games screen if that is due, and otherwise to the title.
    void goNext(float secondsShown);
};
