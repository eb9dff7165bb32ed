// The scene in which the arcade game is played. Main thread only.
#pragma once

#include "platform/engine/scene/layer.h"

class GameScene : public engine::Scene {
public:
    // The play is the one that the stored PlaySetting describes; it always starts at the first stage.
    bool init(int stageNumber);
};
