/*
 * Shows the stages cleared at the chosen difficulty and turns the player's choice into a change of
 * scene in three steps. A button handler takes the lock, gameScene() or backScene() puts an
 * interstitial in between, and the callback only notes the wanted scene through request().
 * update() then makes the change in its next frame. A paid start overrides any request for the
 * main menu.
 */
#include "shell/scenes/stage_menu.h"

#include <utility>

#include "platform/engine/widgets/scene_file.h"
#include "services/data/diamond_consumer.h"
#include "services/data/play_setting.h"
#include "services/platform/format.h"
#include "services/platform/localization.h"
#include "shell/app/interstitial.h"
#include "shell/dialogs/dia_dialog.h"
#include "shell/ingame/game_scene.h"
#include "shell/scenes/main_menu.h"

using namespace engine;

namespace {

constexpr char SCENE_FILE[] = "scene/menu_stage.csb";
constexpr PerDifficulty<const char*> LEVEL_KEYS{"LEVEL_EASY", "LEVEL_NORMAL", "LEVEL_HARD", "LEVEL_VERY_HARD"};

void markClearedStages(Node& panel, Difficulty difficulty) {
    const std::shared_ptr<Player> player = PlayerDefaultRepository{}.load();
    // Stages count from 0 but their pictures from 01, so stage 0 switches image_clear01.
    for (int stage = 0; stage < static_cast<int>(STAGE_COUNT); ++stage)
        panel.require(format("image_clear%02d", stage + 1))
            .setVisible(player->isClearedStage(difficulty, Stage{stage}));
}

}  // namespace

bool StageMenu::init() {
    if (!Scene::init()) return false;
    setName("StageMenu");

    const Difficulty difficulty = PlaySettingRepository{}.load()->difficulty();
    const unsigned fullPowerCost = DiamondConsumer::instance().fullPowerStartDiamondCount(difficulty);
    Node& root = screen::addLayout(*this, CSLocalizeMap::localize(SCENE_FILE));
    // The start and back handlers play the press effect themselves once they hold the lock, so a
    // press that is shut out gives no effect.
    screen::wireSilentButton(root, "button_start", [this] { start(); });
    Button& fullStart = screen::wireButton(root, "button_full_start", [this] { startAtFullPower(); });
    screen::setLabel(fullStart, "label_full_start", format("x%u", fullPowerCost));
    screen::wireSilentButton(root, "button_back", [this] { goBack(); });
    screen::localiseLabel(root, "label_level", LEVEL_KEYS[indexOf(difficulty)]);
    root.runAction(loadTimeline(SCENE_FILE, "animation_cursor"));
    screen::listenForBack(*this, [this] { backScene(); });
    markClearedStages(root.require("image_panel"), difficulty);
    scheduleUpdate();
    return true;
}

// The exchange returns the old value, so the first call gets true and later ones false. Nothing
// unlocks it again.
bool StageMenu::takeLock() { return !std::exchange(locked, true); }

void StageMenu::start() {
    if (!takeLock()) return;
    screen::playPressEffect();
    DiamondConsumer::instance().resetContinueCount();
    gameScene();
}

void StageMenu::startAtFullPower() {
    DiamondConsumer& diamonds = DiamondConsumer::instance();
    PlaySettingRepository settings;
    const std::shared_ptr<PlaySetting> setting = settings.load();
    // Checked before the lock is taken, so that a player short of diamonds can still use the other
    // buttons after the dialog.
    if (!diamonds.hasFullPowerStartDiamond(setting->difficulty())) {
        if (!locked) addChild(create<DiaDialog>());
        return;
    }
    if (!takeLock()) return;

    // The play takes the price once its board is set up.
    setting->fullPower();
    // Saved before leaving, because GameScene is created with the same argument for a plain start
    // and a full-power one.
    settings.save(setting);
    diamonds.resetContinueCount();
    paid = true;
    gameScene();
}

void StageMenu::goBack() {
    if (!takeLock()) return;
    screen::playPressEffect();
    backScene();
}

void StageMenu::gameScene() {
    const auto goOn = lifeline.guard([this] { request(Next::Game); });
    screen::showsAdsBeforePlay() ? screen::showInterstitial(goOn) : goOn();
}

void StageMenu::backScene() {
    if (!paid) screen::showInterstitial(lifeline.guard([this] { request(Next::MainMenu); }));
}

// The ad of an earlier Back can close after a start has been paid for.
void StageMenu::request(Next scene) {
    if (!paid || scene == Next::Game) next = scene;
}

void StageMenu::update(float /*dt*/) {
    // Taking the request out as it is read makes one request start one fade.
    switch (std::exchange(next, Next::None)) {
        case Next::None: break;
        case Next::MainMenu: screen::fadeTo(create<MainMenu>()); break;
        case Next::Game: screen::fadeTo(create<GameScene>(0)); break;
    }
}
