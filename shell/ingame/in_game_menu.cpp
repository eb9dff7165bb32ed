#include "shell/ingame/in_game_menu.h"

#include "services/data/repositories.h"
#include "shell/app/screen_kit.h"

using namespace engine;
using Side = GameSetting::ControllerType;

namespace {

constexpr int CONTENT_Z_ORDER = 1;

// Of the titles that give away a hidden option.
constexpr Color NO_DEATH_COLOR{255, 32, 0};
constexpr Color OPTION_COLOR{255, 165, 0};

}  // namespace

bool InGameMenu::init() {
    if (!Layer::init()) return false;
    initialize();
    return true;
}

void InGameMenu::initialize() {
    setName("InGameMenu");
    screen::addDimLayer(*this);
    root = &screen::addLayout(*this, "scene/dialog_pause.csb", CONTENT_Z_ORDER);
    root->setZOrder(CONTENT_Z_ORDER);
    root->require("original_screen").setVisible(false);
    loadSettings();
    wireButtons();
    showOptions();
    toSleep();
}

void InGameMenu::wireButtons() {
    const auto wireTitled = [this](const char* name, const char* titleKey, screen::Handler onClick) {
        screen::localiseTitle(screen::wireButton(*root, name, std::move(onClick)), titleKey);
    };
    wireTitled("button_sound", "SOUND", [this] { pressSound(); });
    wireTitled("button_button", "BUTTON", [this] { pressSide(); });
    wireTitled("button_menu", "MENU", [this] { close(Result::Exit); });
    wireTitled("button_retry", "RETRY", [this] { close(Result::Retry); });
    wireTitled("button_continue", "CONTINUE", [this] {
        noDeathMode = false;
        close(Result::Resume);
    });
    screen::wireButton(*root, "button_close", [this] { close(Result::Resume); });
    screen::wireButton(*root, "button_screen", [this] { pressScreen(); });
}

void InGameMenu::wakeup() {
    for (HiddenSequence* sequence : {&noDeathSequence, &shotSequence, &positionSequence}) sequence->reset();
    showOptions();
    setVisible(true);
}

void InGameMenu::toSleep() {
    saveSettings();
    setVisible(false);
}

void InGameMenu::close(Result choice) {
    result = choice;
    toSleep();
}

void InGameMenu::pressSound() {
    sound = !sound;
    offerToSequences(HiddenSequence::SOUND);
    showOptions();
}

void InGameMenu::pressSide() {
    buttonSide = buttonSide == Side::Left ? Side::Right : Side::Left;
    offerToSequences(HiddenSequence::BUTTON);
    showOptions();
}

void InGameMenu::pressScreen() {
    originalScreen = !originalScreen;
    if (!originalScreen) vPosition = false;
    showOptions();
}

void InGameMenu::offerToSequences(HiddenSequence::Symbol symbol) {
    if (!noDeathMode) noDeathMode = noDeathSequence.press(symbol);
    if (shotSequence.press(symbol)) shotTouchControl = !shotTouchControl;
    if (positionSequence.press(symbol) && originalScreen) vPosition = !vPosition;
}

void InGameMenu::showOptions() {
    screen::localiseLabel(*root, "label_sound", sound ? "ON" : "OFF");
    screen::localiseLabel(*root, "label_button", buttonSide == Side::Left ? "LEFT" : "RIGHT");
    screen::localiseTitle(root->require<Button>("button_screen"), originalScreen ? "ORIGINAL_SCREEN" : "FULL_SCREEN");

    const auto indicate = [this](const char* button, bool on, Color onColor) {
        root->require<Button>(button).getTitle().setColor(on ? onColor : WHITE);
    };
    indicate("button_continue", noDeathMode, NO_DEATH_COLOR);
    indicate("button_sound", shotTouchControl, OPTION_COLOR);
    indicate("button_screen", vPosition, OPTION_COLOR);
}

void InGameMenu::saveOption(bool newVPosition, bool save) {
    vPosition = newVPosition;
    if (save) saveSettings();
}

void InGameMenu::loadSettings() {
    const auto setting = GameSettingRepository{}.load();
    sound = setting->sound();
    // The record may hold any number here.
    buttonSide = Side{static_cast<int32_t>(setting->controllerType()) & 1};
    shotTouchControl = setting->weaponShotType();
    originalScreen = setting->inGameScreenType();
    vPosition = setting->inGameScreenPosition();
}

void InGameMenu::saveSettings() const {
    GameSettingRepository{}.update([this](GameSetting& setting) {
        if (sound)
            setting.soundEnable();
        else
            setting.soundDisable();
        setting.controllerType(buttonSide);
        setting.weaponShotType(shotTouchControl);
        setting.inGameScreenType(originalScreen);
        setting.inGameScreenPosition(vPosition);
    });
}
