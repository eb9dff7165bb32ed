// The scene in which the arcade game is played: the state machine between the emulator host, the pause menu and the
// dialogs. Main thread only.
#pragma once

#include <cstdint>

#include "platform/engine/scene/layer.h"
#include "shell/ingame/in_dialog_base.h"
#include "shell/ingame/in_save_data.h"
#include "shell/ingame/stage_rules.h"

class EmuMain;
class FadeLayer;
class InGameMenu;
class PlayOverlay;

class GameScene : public engine::Scene {
public:
    enum class State { Play = 1, PauseMenu = 2, ContinueDialog = 4, YesNoDialog = 6, DiamondDialog = 7, Shop = 9 };

    // Stores the options, and writes whatever progress is still queued.
    ~GameScene() override;

    // The play is the one that the stored PlaySetting describes; it always starts at the first stage. If the emulator
    // cannot be set up, the scene leaves for the error screen by itself.
    bool init(int stageNumber);

    State getState() const { return state; }

protected:
    void update(float dt) override;

private:
    // The continue dialog stays up while the screen goes dark.
    enum class ContinueStep { Asking, Continuing };

    bool setupScene();
    void setupPlay();
    void setupBg(bool show);
    void applyMenuOptions();
    void enterBackground();

    void update_play(float dt);
    void update_pause();
    void update_enddialog();
    void update_continuedialog(float dt);
    void update_diadialog();
    void update_shop();

    // For the Back key, which clicks as the pause button does.
    void pausePlay();
    void openPauseMenu();
    void resumePlay();
    void rewardStageClear();
    void showLapMessage();

    void pressBomb();
    void pressDiamondBomb();
    void firePaidBomb();

    void openDialog(InPolledDialog* opened, State dialogState);
    InPolledDialog::Result dialogResult() const;
    void closeDialog();
    void openYesNoDialog(bool retry);
    void openDiamondDialog();
    void openContinueDialog();
    void buyContinue(bool atFullPower);
    void continuePlay();
    void queueScore();

    void nextScene(bool retry);
    void toResultScene(Difficulty played, uint32_t score, int unused, int diamondsEarned);
    void emulatorErrorAbort();
    void leaveFor(engine::Scene* next);

    // Null when the emulator could not be set up.
    EmuMain* emuMain = nullptr;
    InGameMenu* menu = nullptr;
    PlayOverlay* overlay = nullptr;
    FadeLayer* fadeLayer = nullptr;
    engine::Node* background = nullptr;
    // The one that the state names.
    InPolledDialog* dialog = nullptr;

    Difficulty difficulty = Difficulty::Easy;
    // Of the start, or of the last continue.
    bool fullPower = false;
    StageRules rules;
    InSaveData saveData;

    State state = State::Play;
    bool yesNoIsRetry = false;
    ContinueStep continueStep = ContinueStep::Asking;
    float continueTimer = 0;
    // What the continue that is under way is to cost when it begins.
    unsigned continuePrice = 0;
    // Counts only while there is no host.
    int frameCounter = 0;

    // What has happened since the last frame.
    bool pauseRequest = false;
    bool backFromBackground = false;
};
