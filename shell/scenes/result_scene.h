// Where every play ends: the result screen, a short blank wait on the way to the menu or to a new play, or the notice
// that the emulator could not be set up. The interstitials between plays are shown here. Main thread only.
#pragma once

#include <memory>

#include "platform/engine/scene/layer.h"
#include "services/data/difficulty.h"

class AdRewardedVideoDialog;

class ResultScene : public engine::Scene {
public:
    enum class Mode { Result = 0, ToMainMenu = -1, SetupError = -2, Retry = -3 };
    enum Action { NO_ACTION = -1, MAIN_MENU = 0, NEW_GAME = 1 };

    bool init(Mode mode);

    // Fills the panel of Mode::Result. The best score is read from the records, so write the play's there first.
    void setScore(Difficulty difficulty, int score, int unused, int diamondsEarned);

    // Hides the panel, and takes the Action after an interstitial if one is loaded.
    void playAd(int action);
    void nextScene();
    void toPlay();

private:
    void buildResultPanel();
    void buildErrorNotice();
    void askForReviewOnce();
    void update(float dt) override;
    void endTransit();

    engine::Node* panel = nullptr;
    bool inTransit = false;
    bool retry = false;
    float secondsWaited = 0;
    int pending = NO_ACTION;
    std::shared_ptr<AdRewardedVideoDialog> videoDialog;
};
