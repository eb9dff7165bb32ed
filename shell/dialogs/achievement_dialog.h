// The way to the games services: achievements, leaderboards, and signing in or out. Main thread only.
#pragma once

#include "platform/engine/widgets/button.h"
#include "shell/dialogs/dialog_layer.h"

class AchievementDialog : public DialogLayer {
public:
    bool init();

private:
    void update(float dt) override;
    void showSignInState(bool signedIn);

    engine::Button* signInButton = nullptr;
    bool shownSignedIn = false;
};
