// The start screen of the chosen difficulty: the stages cleared so far, a plain start, a full-power start for diamonds,
// and the way back. Main thread only.
#pragma once

#include "platform/engine/scene/layer.h"
#include "shell/app/lifeline.h"

class StageMenu : public engine::Scene {
public:
    bool init();

    // Leave for the play and for the main menu, through an interstitial when one is due.
    void gameScene();
    void backScene();

private:
    enum class Next { None, MainMenu, Game };

    bool takeLock();
    void start();
    void startAtFullPower();
    void goBack();
    void request(Next scene);
    void update(float dt) override;

    // The first of the three buttons to act shuts the others out. The Back key ignores it.
    bool locked = false;
    // This start has been bought at full power, so there is no way back.
    bool paid = false;
    Next next = Next::None;
    Lifeline lifeline;
};
