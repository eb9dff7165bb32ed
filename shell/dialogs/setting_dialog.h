// The settings: sound, the consent screen, the ways out to help and to the maker's pages, and the request for a reward
// under the player's user id. Main thread only.
#pragma once

#include "services/platform/reward_client.h"
#include "shell/app/lifeline.h"
#include "shell/dialogs/dialog_layer.h"

class SettingDialog : public DialogLayer {
public:
    bool init();

private:
    void requestReward();
    void showReward(RewardClient::Result result);

    Lifeline lifeline;
};
