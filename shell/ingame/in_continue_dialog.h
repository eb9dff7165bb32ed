// Offers a plain and a full-power continue after a game over, and a video that helps to pay. Main thread only.
#pragma once

#include <memory>

#include "shell/ingame/in_dialog_base.h"

class AdRewardedVideoDialog;

class InContinueDialog : public InPolledDialog {
public:
    bool init();
    void setCost(unsigned normal, unsigned fullPower);
    // Once a continue has been bought: the dialog stays up while the screen goes dark, with every button unlit.
    void settle() override;

private:
    std::shared_ptr<AdRewardedVideoDialog> videoDialog;
};
