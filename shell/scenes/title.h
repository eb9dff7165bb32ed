// The title screen, whose one button leads to the main menu. Main thread only.
#pragma once

#include "platform/engine/scene/layer.h"

class Title : public engine::Scene {
public:
    bool init();
};
