// The pause menu. It keeps the player's options and reports how it was closed; the scene acts on both. Main thread
// only.
#pragma once

#include "platform/engine/scene/layer.h"
#include "services/data/game_setting.h"
#include "shell/ingame/hidden_sequence.h"

class InGameMenu : public engine::Layer {
public:
    enum class Result { Resume, Exit, Retry };

    // It starts closed, with the stored options.
    bool init();

    void wakeup();
    // Closes the menu without a choice, so that the last one stands.
    void toSleep();
    bool isClosed() const { return !isVisible(); }
    Result getResult() const { return result; }

    bool isSoundOn() const { return sound; }
    GameSetting::ControllerType getButtonSide() const { return buttonSide; }
    // The no-death mode, which is never stored.
    bool getMenuCmdFlag() const { return noDeathMode; }
    // Fire only while a finger steers.
    bool getMenuCmdFlag2() const { return shotTouchControl; }
    // The picture keeps its own shape.
    bool getMenuCmdFlag3() const { return originalScreen; }
    // It then stands at the top of a tall screen.
    bool getVPositionFlag() const { return vPosition; }

    void saveOption(bool newVPosition, bool save);
    void saveSettings() const;

private:
    void initialize();
    void loadSettings();
    void wireButtons();
    void close(Result choice);
    void pressSound();
    void pressSide();
    void pressScreen();
    void offerToSequences(HiddenSequence::Symbol symbol);
    void showOptions();

    engine::Node* root = nullptr;
    Result result = Result::Resume;

    bool sound = true;
    GameSetting::ControllerType buttonSide = GameSetting::ControllerType::Left;
    bool noDeathMode = false;
    bool shotTouchControl = false;
    bool originalScreen = false;
    bool vPosition = false;

    HiddenSequence noDeathSequence{"pauseMenu.noDeathOrder", 18};
    HiddenSequence shotSequence{"pauseMenu.shotOrder", 8};
    HiddenSequence positionSequence{"pauseMenu.positionOrder", 8};
};
