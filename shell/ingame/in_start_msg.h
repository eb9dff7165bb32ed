// The line of text that announces a stage clear or a new lap over the picture. Main thread only.
#pragma once

#include <string>

#include "platform/engine/scene/layer.h"
#include "platform/engine/widgets/label.h"

class InStartMsg : public engine::Layer {
public:
    enum Mode { FADE = 0, BLINK = 1 };

    void initialize();

    // Replaces the message that is showing, if there is one.
    void setupText(int newMode, std::string text);
    // The scene drives it, so that it stands still while play does.
    void exec(float dt);
    bool isPlaying() const { return playing; }

private:
    void reachFullAlpha(float dt);
    void reachZeroAlpha();

    engine::Label* label = nullptr;
    int mode = FADE;
    bool playing = false;
    float alpha = 0;
    // The change of alpha in a second.
    float speed = 0;
    int blinks = 0;
    // The seconds spent at full alpha.
    float hold = 0;
};
