/*
 * Wires a layout loaded from a file to the menu's actions, then keeps it current by polling. init
 * connects the buttons and keeps pointers to the labels, which update refreshes in each frame with
 * the balance and the bonus timer. The back key and the reward dialog's callback open nothing
 * themselves: they set a flag that the next update takes and acts on. A choice of difficulty is
 * saved in the play setting, which init has cleared, and leads to StageMenu.
 */
#include "shell/scenes/main_menu.h"

#include <utility>

#include "platform/engine/widgets/scene_file.h"
#include "services/data/bonus_dia_presenter.h"
#include "services/data/play_setting.h"
#include "services/data/repositories.h"
#include "services/platform/external_transition.h"
#include "services/platform/format.h"
#include "services/platform/localization.h"
#include "services/platform/play_center.h"
#include "shell/app/interstitial.h"
#include "shell/audio/sound.h"
#include "shell/dialogs/achievement_dialog.h"
#include "shell/dialogs/end_dialog.h"
#include "shell/dialogs/reward_dialog.h"
#include "shell/dialogs/setting_dialog.h"
#include "shell/dialogs/shop_dialog.h"
#include "shell/dialogs/unlock_dialog.h"
#include "shell/dialogs/video_button.h"
#include "shell/scenes/more_scene.h"
#include "shell/scenes/stage_menu.h"

using namespace engine;

namespace {

constexpr PerDifficulty<const char*> DIFFICULTY_BUTTONS{"button_easy", "button_normal", "button_hard",
                                                        "button_very_hard"};

// The comparison relies on the enum's order: with VeryHard above Hard, both count as lockable.
bool hasLock(Difficulty difficulty) { return difficulty >= Difficulty::Hard; }

bool isLocked(Difficulty difficulty) {
    return hasLock(difficulty) && PlayerDefaultRepository{}.load()->isLocked(difficulty);
}

}  // namespace

bool MainMenu::init() {
    if (!Scene::init()) return false;
    setName("MainMenu");
    PlaySettingRepository{}.clear();

    const std::string sceneFile = CSLocalizeMap::localize("scene/menu_main.csb");
    Node& root = screen::addLayout(*this, sceneFile);
    wireDifficulties(root);
    wireTools(root);
    wireDiamonds(root);
    root.runAction(loadTimeline(sceneFile, "animation_bg"));
    // update uses the labels without a null check, so it is scheduled after wireDiamonds has set
    // them.
    scheduleUpdate();

    backKey = &screen::listenForBack(*this, [this] { backRequested = true; });
    // Off until onTransitionFinished, so that back cannot open the end dialog while the scene is
    // still coming in.
    backKey->setEnabled(false);
    Sound::instance().playBGM(Sound::BGM_MENU, false);
    return true;
}

void MainMenu::wireDifficulties(Node& root) {
    for (const Difficulty difficulty : {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard, Difficulty::VeryHard}) {
        Button& button = screen::wireButton(root, DIFFICULTY_BUTTONS[indexOf(difficulty)],
                                            [this, difficulty] { chooseDifficulty(difficulty); });
        // Easy and Normal are not asked for an image_key, so their buttons need not have one.
        if (hasLock(difficulty)) button.require("image_key").setVisible(isLocked(difficulty));
    }
}

void MainMenu::wireTools(Node& root) {
    screen::wireButton(root, "button_controller", [this] { addChild(create<AchievementDialog>()); });
    screen::wireButton(root, "button_achievement", [] { PlayCenter::instance().showAchievements(); });
    screen::wireButton(root, "button_leaderboard", [] { PlayCenter::instance().showLeaderboards(); });
    screen::wireButton(root, "button_setting", [this] { addChild(create<SettingDialog>()); });
    screen::wireButton(root, "button_share", goShare);
    screen::wireButton(root, "button_more_games", MoreScene::openFromMenu);
}

void MainMenu::wireDiamonds(Node& root) {
    for (const char* button : {"button_shop", "button_purchase"})
        screen::wireButton(root, button, [this] { addChild(create<ShopDialog>()); });
    balanceLabel = &root.require<Label>("button_purchase/label_purchase");

    videoDialog = screen::wireVideoButton(*this, root, "button_reward", "label_reward_count");

    presentButton = &screen::wireSilentButton(root, "button_present", [this] { claimBonus(); });
    presentLabel = &presentButton->require<Label>("label_present");
    timerLabel = &presentButton->require<Label>("label_timer");
}

void MainMenu::chooseDifficulty(Difficulty difficulty) {
    // The lock is read afresh at the press and not taken from the key picture, which was set in
    // init.
    if (isLocked(difficulty)) {
        auto* notice = create<UnlockDialog>();
        if (!notice) return;
        addChild(notice);
        difficulty == Difficulty::Hard ? notice->viewHard() : notice->viewVeryHard();
        return;
    }

    // Loaded, changed and saved back, so that whatever else the setting holds is kept.
    PlaySettingRepository settings;
    const std::shared_ptr<PlaySetting> setting = settings.load();
    setting->difficulty(difficulty);
    settings.save(setting);
    screen::fadeTo(create<StageMenu>());
}

void MainMenu::claimBonus() {
    // requestBonus has the last word: if it refuses, no reward dialog appears, whatever the button
    // showed.
    if (!BonusDiaPresenter::create()->requestBonus()) return;
    addChild(RewardDialog::createSuccess(BonusDiaPresenter::BONUS_DIAMONDS, [this] { interstitialRequested = true; }));
}

void MainMenu::onTransitionFinished() { backKey->setEnabled(true); }

void MainMenu::onExit() { backKey->setEnabled(false); }

void MainMenu::update(float /*dt*/) {
    screen::showBalance(*balanceLabel);
    showBonusTimer();
    // The exchange takes the request and clears it, so two back presses between updates open one
    // dialog.
    if (std::exchange(backRequested, false)) addChild(create<EndDialog>());
    if (std::exchange(interstitialRequested, false)) screen::showInterstitial([] {});
}

void MainMenu::showBonusTimer() {
    const auto seconds = static_cast<int>(BonusTimerRepository{}.load()->restOfWaitingSeconds());
    screen::setAvailable(*presentButton, {presentLabel, timerLabel}, seconds == 0);
    // 125 seconds read 02:05. There is no field for hours, so 3600 seconds read 60:00.
    timerLabel->setText(format("%02d:%02d", seconds / 60, seconds % 60));
}
