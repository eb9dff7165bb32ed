// The first scene, which shows nothing: it waits for the cloud check, counts the launch, and asks for whatever consent
// is missing before it gives way to the logos. Main thread only.
#pragma once

#include "platform/engine/scene/layer.h"

class Boot : public engine::Scene {
public:
    bool init();

private:
    void update(float dt) override;

    bool counted = false;
};
