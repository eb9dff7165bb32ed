// The pause menu. It keeps the player's options and reports how it was closed; the scene acts on both. Main thread
// only.
#pragma once

#include <cstdint>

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
    bool isClosed() const { return closed; }
    Result getResult() const { return result; }

    bool isSoundOn() const { return sound; }
    GameSetting::ControllerType getButtonSide() const { return buttonSide; }
    // The no-death mode, which is never stored.
    bool getMenuCmdFlag() const { return noDeathMode; }
    // Fire only while a finger steers.
    bool getMenuCmdFlag2() const { return hasOption(SHOT_WHILE_STEERING); }
    // The picture keeps its own shape.
    bool getMenuCmdFlag3() const { return hasOption(ORIGINAL_SCREEN); }
    // It then stands at the top of a tall screen.
    bool getVPositionFlag() const { return hasOption(PICTURE_AT_TOP); }

    void saveOption(bool vPosition, bool save);
    void saveSettings() const;

private:
    enum Option : int32_t { SHOT_WHILE_STEERING = 1 << 0, ORIGINAL_SCREEN = 1 << 1, PICTURE_AT_TOP = 1 << 2 };
    // No set of options has these bits.
    static constexpr int32_t NOTHING_SHOWN = 0xFF;

    bool hasOption(Option option) const { return optionBits & option; }
    void setOption(Option option, bool on) { optionBits = on ? optionBits | option : optionBits & ~option; }

    void initialize();
    void loadSettings();
    void wireButtons();
    void close(Result choice);
    void pressSound();
    void pressSide();
    void pressScreen();
    void offerToSequences(HiddenSequence::Symbol symbol);
    void showLabels();
    void showIndicators();

    engine::Node* root = nullptr;
    bool closed = false;
    Result result = Result::Resume;

    bool sound = true;
    GameSetting::ControllerType buttonSide = GameSetting::ControllerType::Left;
    bool noDeathMode = false;
    int32_t optionBits = 0;
    // What the indicators show.
    bool shownNoDeath = false;
    int32_t shownBits = NOTHING_SHOWN;

    HiddenSequence noDeathSequence{"pauseMenu.noDeathOrder", 18};
    HiddenSequence shotSequence{"pauseMenu.shotOrder", 8};
    HiddenSequence positionSequence{"pauseMenu.positionOrder", 8};
};
