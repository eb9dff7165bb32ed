/*
 * Runs the pause menu from wakeup() to toSleep(). Presses change the option fields in memory, and
 * the labels and indicators are then redrawn from those fields. Both close() and a direct
 * toSleep() write the settings out before the closed flag is raised. The sound and side presses
 * also feed three hidden sequences, which switch options that have no button of their own.
 */
#include "shell/ingame/in_game_menu.h"

#include <utility>

#include "services/data/repositories.h"
#include "shell/app/screen_kit.h"
#include "shell/audio/sound.h"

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
    showLabels();
    // This leaves the menu hidden and closed, but it also saves. loadSettings() must therefore
    // have run before it, or the field defaults would overwrite the stored options.
    toSleep();
}

void InGameMenu::wireButtons() {
    screen::wireTitledButton(*root, "button_sound", "SOUND", [this] { pressSound(); });
    screen::wireTitledButton(*root, "button_button", "BUTTON", [this] { pressSide(); });
    screen::wireTitledButton(*root, "button_menu", "MENU", [this] { close(Result::Exit); });
    screen::wireTitledButton(*root, "button_retry", "RETRY", [this] { close(Result::Retry); });
    screen::wireTitledButton(*root, "button_continue", "CONTINUE", [this] {
        // Continue and the close button both resume play, but only Continue switches the no-death
        // mode off first.
        noDeathMode = false;
        close(Result::Resume);
    });
    screen::wireButton(*root, "button_close", [this] { close(Result::Resume); });
    screen::wireButton(*root, "button_screen", [this] { pressScreen(); });
}

void InGameMenu::wakeup() {
    closed = false;
    for (HiddenSequence* sequence : {&noDeathSequence, &shotSequence, &positionSequence}) sequence->reset();
    showIndicators();
    setVisible(true);
    showLabels();
}

void InGameMenu::toSleep() {
    saveSettings();
    closed = true;
    setVisible(false);
}

void InGameMenu::close(Result choice) {
    // wakeup() does not reset the result, so until this line runs it still holds the choice of an
    // earlier closing.
    result = choice;
    toSleep();
}

void InGameMenu::pressSound() {
    sound = !sound;
    showLabels();
    offerToSequences(HiddenSequence::SOUND);
}

void InGameMenu::pressSide() {
    buttonSide = buttonSide == Side::Left ? Side::Right : Side::Left;
    showLabels();
    offerToSequences(HiddenSequence::BUTTON);
}

void InGameMenu::pressScreen() {
    optionBits ^= ORIGINAL_SCREEN;
    if (!hasOption(ORIGINAL_SCREEN)) setOption(PICTURE_AT_TOP, false);
    showIndicators();
}

void InGameMenu::offerToSequences(HiddenSequence::Symbol symbol) {
    // The sequence can only switch this mode on: once it is on, further presses are not offered to
    // it. The two sequences below toggle their options instead.
    if (!noDeathMode) noDeathMode = noDeathSequence.press(symbol);
    if (shotSequence.press(symbol)) optionBits ^= SHOT_WHILE_STEERING;
    // The press stands first in the condition so that the sequence advances even while the
    // original screen is off. Completing it then changes nothing.
    if (positionSequence.press(symbol) && hasOption(ORIGINAL_SCREEN)) optionBits ^= PICTURE_AT_TOP;
    showIndicators();
}

void InGameMenu::showLabels() {
    screen::localiseLabel(*root, "label_sound", sound ? "ON" : "OFF");
    screen::localiseLabel(*root, "label_button", buttonSide == Side::Left ? "LEFT" : "RIGHT");
}

void InGameMenu::showIndicators() {
    const auto indicate = [this](const char* button, bool on, Color onColor) {
        root->require<Button>(button).getTitle().setColor(on ? onColor : WHITE);
    };
    // std::exchange stores the new state and returns the old one, so the title is recoloured only
    // on a change.
    if (std::exchange(shownNoDeath, noDeathMode) != noDeathMode)
        indicate("button_continue", noDeathMode, NO_DEATH_COLOR);

    // Real option bits run from 0 to 7, so the initial 0xFF differs from them and the first call
    // draws everything.
    if (std::exchange(shownBits, optionBits) == optionBits) return;
    indicate("button_sound", hasOption(SHOT_WHILE_STEERING), OPTION_COLOR);
    indicate("button_screen", hasOption(PICTURE_AT_TOP), OPTION_COLOR);
    screen::localiseTitle(root->require<Button>("button_screen"),
                          hasOption(ORIGINAL_SCREEN) ? "ORIGINAL_SCREEN" : "FULL_SCREEN");
}

// The indicators are not redrawn here; wakeup() does that. Without `save` the change stays in
// memory until the next saveSettings(), which toSleep() also calls.
void InGameMenu::saveOption(bool vPosition, bool save) {
    setOption(PICTURE_AT_TOP, vPosition);
    if (save) saveSettings();
}

// The stored side is cut to its lowest bit, so a 6 reads as 0 and a 7 as 1.
void InGameMenu::loadSettings() {
    const auto setting = GameSettingRepository{}.load();
    sound = setting->sound();
    // The record may hold any number here.
    buttonSide = Side{static_cast<int32_t>(setting->controllerType()) & 1};
    setOption(SHOT_WHILE_STEERING, setting->weaponShotType());
    setOption(ORIGINAL_SCREEN, setting->inGameScreenType());
    setOption(PICTURE_AT_TOP, setting->inGameScreenPosition());
}

void InGameMenu::saveSettings() const {
    // The player of tunes stores the switch itself, and silences or restarts what it holds at once.
    Sound& player = Sound::instance();
    if (sound != player.isEnable()) sound ? player.enable() : player.disable();
    GameSettingRepository{}.update([this](GameSetting& setting) {
        setting.controllerType(buttonSide);
        setting.weaponShotType(hasOption(SHOT_WHILE_STEERING));
        setting.inGameScreenType(hasOption(ORIGINAL_SCREEN));
        setting.inGameScreenPosition(hasOption(PICTURE_AT_TOP));
    });
}
