// All that is drawn over the picture during play: the pause and bomb buttons, the reward popup and the message line.
// Main thread only.
#pragma once

#include <array>
#include <string>

#include "services/data/game_setting.h"
#include "shell/app/screen_kit.h"
#include "shell/ingame/in_game_reward.h"
#include "shell/ingame/in_start_msg.h"
#include "shell/ingame/node_object.h"

class EmuMain;

class PlayOverlay : public engine::Layer {
public:
    // Each runs after the press effect.
    struct Handlers {
        screen::Handler pause;
        screen::Handler bomb;
        screen::Handler diamondBomb;
    };

    // It starts with its buttons disabled.
    bool init(const Handlers& handlers, unsigned bombCost);

    // Fits everything to the view and to the picture's place in it.
    void layOut(const EmuMain& host, GameSetting::ControllerType bombSide);

    // Once in each frame of play: offers the bomb that is due, and moves the popup and the message on.
    void follow(const EmuMain& host, float dt);
    void fadeButtonsNearShip(const EmuMain& host);
    // For as long as something else has the player's attention.
    void disableButtons();
    void enablePauseButton() { pauseButton->setButtonTouchEnableFlag(true); }

    InGameReward& getRewardPopup() const { return *rewardPopup; }
    InStartMsg& getMessage() const { return *message; }

private:
    NodeObject* addButton(const std::string& file, const std::string& name, screen::Handler onClick);
    std::array<NodeObject*, 3> buttons() const { return {pauseButton, bombButton, diamondBombButton}; }
    void setButtonType(const EmuMain& host, GameSetting::ControllerType bombSide);

    NodeObject* pauseButton = nullptr;
    // These two share a place, and only one is visible.
    NodeObject* bombButton = nullptr;
    NodeObject* diamondBombButton = nullptr;
    InGameReward* rewardPopup = nullptr;
    InStartMsg* message = nullptr;
};
