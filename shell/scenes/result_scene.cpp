/*
 * Builds what the mode asks for, then leaves from update(). Leaving takes two things: a pending
 * action and the shared adFinished flag. playAd() sets the action and leaves the flag to the
 * interstitial's callback, while endTransit() may set both itself. Whichever comes first, update()
 * acts in a frame that finds both. The setup notice schedules no updates, and its button and the
 * Back key call nextScene() directly.
 */
#include "shell/scenes/result_scene.h"

#include "services/data/repositories.h"
#include "services/platform/external_transition.h"
#include "shell/app/interstitial.h"
#include "shell/audio/sound.h"
#include "shell/dialogs/unlock_dialog.h"
#include "shell/dialogs/video_button.h"
#include "shell/ingame/game_scene.h"
#include "shell/ingame/in_review_dialog.h"
#include "shell/scenes/main_menu.h"

using namespace engine;

namespace {

constexpr float TRANSIT_SECONDS = 0.5F;
constexpr PerDifficulty<const char*> LEVEL_CAPTIONS{"EASY LEVEL", "NORMAL LEVEL", "HARD LEVEL", "VERY HARD LEVEL"};
constexpr Point LEFT_ALIGNED{0, 0.5F};
constexpr Point RIGHT_ALIGNED{1, 0.5F};

// The way to the pending action is clear. It is not a member, because an ad may close after its scene has gone.
bool adFinished = false;

// Works from the end towards the front, so an inserted comma does not shift the places still to
// come: 1234567 gets commas at 4 and then at 1, giving 1,234,567. The signed size lets a text of
// three digits or fewer skip the loop.
std::string withCommas(uint32_t score) {
    std::string text = std::to_string(score);
    for (auto at = std::ssize(text) - 3; at > 0; at -= 3) text.insert(text.begin() + at, ',');
    return text;
}

void align(Label& label, Point anchor, Point position) {
    label.setAnchor(anchor);
    label.setPosition(position);
}

}  // namespace

bool ResultScene::init(Mode mode) {
    if (!Scene::init()) return false;
    setName("ResultScene");
    // An earlier scene may have left the flag true, and then playAd() here would be followed by
    // the next scene without waiting for its own ad.
    adFinished = false;
    screen::listenForBack(*this, [this] {
        screen::playPressEffect();
        nextScene();
    });

    switch (mode) {
        case Mode::SetupError: buildErrorNotice(); return true;
        case Mode::Result:
            buildResultPanel();
            askForReviewOnce();
            Sound::instance().playBGM(Sound::BGM_MENU, false);
            break;
        case Mode::ToMainMenu:
        case Mode::Retry:
            inTransit = true;
            retry = mode == Mode::Retry;
            break;
    }
    scheduleUpdate();
    return true;
}

void ResultScene::buildErrorNotice() {
    Node& root = screen::addLayout(*this, UnlockDialog::SCENE_FILE);
    screen::setLabel(root, "label_message_h", "InGameScene setup error.");
    screen::wireSilentButton(root, "button_close", [this] { nextScene(); });
}

void ResultScene::buildResultPanel() {
    panel = &screen::addLayout(*this, "scene/dialog_result.csb");
    screen::wireButton(*panel, "button_share", goShare);
    screen::wireTitledButton(*panel, "button_menu", "MENU", [this] { playAd(MAIN_MENU); });
    screen::wireTitledButton(*panel, "button_retry", "RETRY", [this] { playAd(NEW_GAME); });
    videoDialog = screen::wireVideoButton(*this, *panel);
}

void ResultScene::askForReviewOnce() {
    PlayerDefaultRepository players;
    if (players.load()->reviewed()) return;
    addChild(create<InReviewDialog>());
    // Recorded as soon as the dialog is added, whatever the player answers, so a later result does
    // not ask again.
    players.update([](Player& player) { player.doneReview(); });
}

void ResultScene::setScore(Difficulty difficulty, int score, int /*unused*/, int diamondsEarned) {
    if (!panel) return;
    const std::string best = withCommas(PlayerDefaultRepository{}.load()->highScore(difficulty));
    // The score must not be negative, as -1 would read 4,294,967,295.
    const std::string scored = withCommas(static_cast<uint32_t>(score));
    align(screen::setLabel(*panel, "label_level", LEVEL_CAPTIONS[indexOf(difficulty)]), LEFT_ALIGNED, {-249, 267});
    align(screen::setLabel(*panel, "label_high_score_value", best), RIGHT_ALIGNED, {257, 177.45F});
    align(screen::setLabel(*panel, "label_score_value", scored), RIGHT_ALIGNED, {257, 92.32F});
    screen::setLabel(*panel, "label_diamond_value", std::to_string(diamondsEarned));
}

void ResultScene::playAd(int action) {
    if (panel) panel->setVisible(false);
    // The next scene starts its own tune.
    screen::showInterstitial([] { adFinished = true; }, screen::TuneAfterAd::StaysOff);
    pending = action;
}

void ResultScene::nextScene() {
    screen::fadeTo(create<MainMenu>());
    // The flag and the action stay set during the fade, so a further update() would start a second
    // one.
    unscheduleUpdate();
}

void ResultScene::toPlay() {
    screen::fadeTo(create<GameScene>(1));
    unscheduleUpdate();
}

void ResultScene::update(float dt) {
    if (inTransit) {
        secondsWaited += dt;
        if (secondsWaited >= TRANSIT_SECONDS) endTransit();
    } else if (adFinished && pending != NO_ACTION) {
        pending == NEW_GAME ? toPlay() : nextScene();
    }
}

void ResultScene::endTransit() {
    inTransit = false;
    if (retry && screen::showsAdsBeforePlay()) {
        playAd(NEW_GAME);
    } else {
        // No ad stands in the way, so both conditions are met here and the next update() leaves.
        adFinished = true;
        pending = retry ? NEW_GAME : MAIN_MENU;
    }
}
