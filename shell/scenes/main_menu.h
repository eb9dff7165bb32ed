// The screen between plays: the four difficulties, the diamonds with the ways of getting more, and the doors to the
// settings and the games services. Main thread only.
#pragma once

#include <memory>

#include "platform/engine/scene/layer.h"
#include "platform/engine/widgets/button.h"
#include "services/data/difficulty.h"

class AdRewardedVideoDialog;

class MainMenu : public engine::Scene {
public:
    bool init();

private:
    void wireDifficulties(engine::Node& root);
    void wireTools(engine::Node& root);
    void wireDiamonds(engine::Node& root);
    void chooseDifficulty(Difficulty difficulty);
    void claimBonus();

    void onTransitionFinished() override;
    void onExit() override;
    void update(float dt) override;
    void showBonusTimer();

    engine::Label* balanceLabel = nullptr;
    engine::Button* presentButton = nullptr;
    engine::Label* presentLabel = nullptr;
    engine::Label* timerLabel = nullptr;
    engine::KeyListener* backKey = nullptr;
    bool backRequested = false;
    bool interstitialRequested = false;
    std::shared_ptr<AdRewardedVideoDialog> videoDialog;
};
