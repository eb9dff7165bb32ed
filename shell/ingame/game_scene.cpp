/*
 * Each frame, update passes control to the handler of the current state, which polls the board,
 * the menu or the one open dialog, and changes state through the open and resume methods. Back key
 * and background events leave flags that the next update reads and then clears, while the
 * overlay's buttons call their handlers directly. Scores, stage clears and diamonds spent are
 * queued in saveData, and the queue is sent on before a result scene is created. Without a board,
 * update does nothing but count frames until it leaves for the error screen.
 */
#include "shell/ingame/game_scene.h"

#include <utility>

#include "platform/engine/app/runtime.h"
#include "services/data/diamond_consumer.h"
#include "services/data/play_setting.h"
#include "services/platform/localization.h"
#include "shell/audio/sound.h"
#include "shell/dialogs/shop_dialog.h"
#include "shell/ingame/emu_main.h"
#include "shell/ingame/fade_layer.h"
#include "shell/ingame/in_continue_dialog.h"
#include "shell/ingame/in_dialog.h"
#include "shell/ingame/in_game_menu.h"
#include "shell/ingame/play_overlay.h"
#include "shell/scenes/result_scene.h"

using namespace engine;
using Answer = InPolledDialog::Result;

namespace {

constexpr int BACKGROUND_Z_ORDER = 9;
constexpr int HOST_Z_ORDER = 10;
constexpr int OVERLAY_Z_ORDER = 25;
constexpr int DIALOG_Z_ORDER = 50;
// Above the dialogs, so that the curtain also covers the continue dialog, which stays up while the
// screen goes dark.
constexpr int FADE_Z_ORDER = 99;

constexpr int DIALOG_TAG = 1000;
constexpr int MENU_TAG = 1001;
// update_shop looks for this tag, and takes its absence to mean that the shop has been closed.
constexpr int SHOP_TAG = 1002;

constexpr unsigned BOMB_COST = 50;
// Long enough for the screen to be black before the title is run on to its continue point.
constexpr float CONTINUE_DELAY_SECONDS = 1;
constexpr int FRAMES_BEFORE_ERROR_EXIT = 60;

DiamondConsumer& wallet() { return DiamondConsumer::instance(); }

PlaySetting takePlaySetting() {
    PlaySettingRepository repository;
    const auto stored = repository.load();
    // Copied before the full-power start is consumed, so the caller still sees it for this play.
    PlaySetting setting = *stored;
    // A full-power start is paid for one play, and a retry does not get it again.
    stored->consumeFullPower();
    repository.save(stored);

    // An out-of-range difficulty becomes Easy in the returned copy only, as the stored setting has
    // already been saved.
    if (indexOf(setting.difficulty()) >= DIFFICULTY_COUNT) setting.difficulty(Difficulty::Easy);
    return setting;
}

}  // namespace

GameScene::~GameScene() {
    // setupScene creates the menu before the host, so a host implies a menu, even when init has
    // failed early.
    if (emuMain) menu->saveOption(emuMain->getVPositionFlag(), true);
}

bool GameScene::init(int) {
    if (!Scene::init()) return false;
    setName("GameScene");
    addListener(create<CustomListener>(screen::BACKGROUND_EVENT, [this] { enterBackground(); }));
    screen::listenForBack(*this, [this] { pauseRequest = true; });
    Sound::instance().stopAll();
    return setupScene();
}

bool GameScene::setupScene() {
    const PlayOverlay::Handlers handlers{
        .pause = [this] { openPauseMenu(); },
        .bomb = [this] { pressBomb(); },
        .diamondBomb = [this] { pressDiamondBomb(); },
    };
    fadeLayer = create<FadeLayer>();
    menu = create<InGameMenu>();
    overlay = create<PlayOverlay>(handlers, BOMB_COST);
    // Checked before setupPlay, so a scene that cannot be built neither consumes the full-power
    // start nor charges for it.
    if (!fadeLayer || !menu || !overlay) return false;
    addChild(fadeLayer, FADE_Z_ORDER);
    addChild(menu, DIALOG_Z_ORDER, MENU_TAG);
    addChild(overlay, OVERLAY_Z_ORDER);

    setupPlay();
    // A missing board does not fail init. The scene starts with its overlay hidden, and update
    // leaves for the error screen later.
    overlay->setVisible(emuMain != nullptr);
    // After the host, so that each frame sees what the board has just done.
    scheduleUpdate();
    return true;
}

void GameScene::setupPlay() {
    const PlaySetting setting = takePlaySetting();
    difficulty = setting.difficulty();
    fullPower = setting.isFullPower();
    rules = StageRules{difficulty};
    wallet().resetContinueCount();

    const uint32_t highScore = PlayerDefaultRepository{}.load()->highScore(difficulty);
    emuMain = create<EmuMain>(static_cast<int>(difficulty), fullPower, highScore);
    if (!emuMain) return;
    // Bought on the start screen, and paid only now that there is a play to have it: neither a board that cannot be
    // set up nor an app ended on the way here takes the price.
    if (fullPower) wallet().useFullPowerStartDiamond(difficulty);

    addChild(emuMain, HOST_Z_ORDER);
    emuMain->setSoundMode(menu->isSoundOn());
    // These options and the layout below both act on the host, so emuMain must be set by now.
    applyMenuOptions();
    overlay->layOut(*emuMain, menu->getButtonSide());
    overlay->enablePauseButton();
}

// Runs at setup and again when the menu closes with Resume. The sound switch is not among these
// options: setupPlay and resumePlay apply it themselves.
void GameScene::applyMenuOptions() {
    emuMain->setNoDeathFlag(menu->getMenuCmdFlag());
    emuMain->setShotTouchControlFlag(menu->getMenuCmdFlag2());
    emuMain->setFixAspectRatioFlag(menu->getMenuCmdFlag3());
    emuMain->setVPositionFlag(menu->getVPositionFlag());
    // The backdrop goes with the fixed aspect ratio, where the picture may leave part of the
    // screen uncovered.
    setupBg(menu->getMenuCmdFlag3());
}

void GameScene::setupBg(bool show) {
    // Created the first time it is wanted, and afterwards only shown or hidden. If creation fails,
    // the next call that wants it tries again.
    if (show && !background) {
        background = create<Sprite>("ios/menu_main/Main_menu_BG.png");
        if (!background) return;
        background->setName("background");
        background->setPosition(view().getVisibleSize().centre());
        addChild(background, BACKGROUND_Z_ORDER);
    }
    if (background) background->setVisible(show);
}

// Sound and save data are dealt with at once, without waiting for a frame. The flag set here is
// what the next update takes as the return.
void GameScene::enterBackground() {
    if (emuMain) emuMain->toBackgroundProcess();
    saveData.toBackground();
    backFromBackground = true;
}

void GameScene::update(float dt) {
    if (!emuMain) {
        // The test is for equality, so the exit is started once, on the 60th frame, which is about
        // a second at 60 frames a second.
        if (++frameCounter == FRAMES_BEFORE_ERROR_EXIT) emulatorErrorAbort();
        return;
    }
    if (backFromBackground) emuMain->restartSound();

    // A handler may change the state, but the new state's own handler first runs on the next
    // frame.
    switch (state) {
        case State::Play: update_play(dt); break;
        case State::PauseMenu: update_pause(); break;
        case State::ContinueDialog: update_continuedialog(dt); break;
        case State::YesNoDialog: update_enddialog(); break;
        case State::DiamondDialog: update_diadialog(); break;
        case State::Shop: update_shop(); break;
    }
    overlay->layOut(*emuMain, menu->getButtonSide());
    fadeLayer->advance(dt);
    // Cleared whether or not a handler has read it, so a Back press under a dialog is dropped and
    // does not open the menu later.
    pauseRequest = false;
    backFromBackground = false;
}

void GameScene::update_play(float dt) {
    if (backFromBackground) saveData.returnToForeground();

    // A game over comes before any pause: resuming from the menu would be a free continue.
    if (emuMain->isEmulatorExecuteEnd()) {
        // Queued once for each game over, because openContinueDialog leaves the Play state in the
        // same frame.
        saveData.requestClearStage(static_cast<int>(difficulty), 0, rules.getBestStage());
        openContinueDialog();
    } else if (backFromBackground) {
        // Not pausePlay, since no button was pressed and no click should sound.
        openPauseMenu();
        return;
    } else if (pauseRequest) {
        pausePlay();
    } else {
        if (emuMain->getStatus().stageClearEvent) rewardStageClear();
        overlay->follow(*emuMain, dt);
        showLapMessage();
    }
    overlay->fadeButtonsNearShip(*emuMain);
}

void GameScene::rewardStageClear() {
    const PlayStatus& status = emuMain->getStatus();
    if (const auto reward = rules.applyClear(status.lap, status.stage, saveData)) {
        overlay->getRewardPopup().setupAnimation(reward->diamonds);
        overlay->getMessage().setupText(InStartMsg::FADE, reward->message);
    }
    // Cleared even when the rules give no reward, or the same clear would be applied again on the
    // next frame.
    emuMain->clearStageClearEvent();
}

void GameScene::showLapMessage() {
    const PlayStatus& status = emuMain->getStatus();
    InStartMsg& message = overlay->getMessage();
    // The rules are asked for a text only when it can be shown, so a lap message waits for a
    // reward message to finish.
    if (message.isPlaying() || !status.controlsActive) return;
    if (const auto text = rules.takeLapMessage(status.lap, status.stage)) message.setupText(InStartMsg::BLINK, *text);
}

void GameScene::pausePlay() {
    screen::playPressEffect();
    openPauseMenu();
}

void GameScene::openPauseMenu() {
    emuMain->pauseEmulator();
    menu->saveOption(emuMain->getVPositionFlag(), false);
    menu->wakeup();
    overlay->disableButtons();
    state = State::PauseMenu;
}

// The common way back to play from the menu, the dialogs and the shop. After a continue it also
// lets the board run on from its game over.
void GameScene::resumePlay() {
    emuMain->setSoundMode(menu->isSoundOn());
    overlay->enablePauseButton();
    emuMain->resumeEmulator();
    state = State::Play;
}

void GameScene::update_pause() {
    if (pauseRequest) {
        screen::playPressEffect();
        menu->toSleep();
    }
    // However the menu was told to close, the state stays as it is until the menu reports that it
    // has closed.
    if (!menu->isClosed()) return;

    if (menu->getResult() == InGameMenu::Result::Resume) {
        applyMenuOptions();
        resumePlay();
    } else {
        openYesNoDialog(menu->getResult() == InGameMenu::Result::Retry);
    }
}

void GameScene::openYesNoDialog(bool retry) {
    auto* question = create<InDialog>();
    if (question) question->setDialogText(Localization::text(retry ? "MSG_RETRY" : "MSG_EXIT_MAIN_MENU"));
    // The dialog answers only yes or no, so which question was asked has to be remembered here.
    yesNoIsRetry = retry;
    openDialog(question, State::YesNoDialog);
}

void GameScene::update_enddialog() {
    const Answer answer = dialogResult();
    if (answer == Answer::Open) return;
    closeDialog();
    if (answer == Answer::Yes)
        nextScene(yesNoIsRetry);
    else
        pausePlay();
}

void GameScene::openContinueDialog() {
    // The play may end here without a button ever being pressed, when the app is closed or killed in the background.
    // A button queues the same score again, which the queue keeps once.
    queueScore();
    auto* offer = create<InContinueDialog>();
    if (offer)
        offer->setCost(wallet().continueDiamondCount(difficulty), wallet().fullPowerContinueDiamondCount(difficulty));
    // An earlier continue leaves this at Continuing. Without the reset, the next offer would go
    // ahead without an answer.
    continueStep = ContinueStep::Asking;
    openDialog(offer, State::ContinueDialog);
}

void GameScene::update_continuedialog(float dt) {
    // The dialog is no longer polled here. The curtain takes 0.5 s to close at a speed of 2, so
    // with a delay of 1 s the screen has been black for about half a second when the title is run
    // on.
    if (continueStep == ContinueStep::Continuing) {
        continueTimer += dt;
        if (continueTimer >= CONTINUE_DELAY_SECONDS) continuePlay();
        return;
    }
    switch (dialogResult()) {
        case Answer::Open: break;
        case Answer::Yes: buyContinue(false); break;
        case Answer::YesFullPower: buyContinue(true); break;
        case Answer::No:
            closeDialog();
            queueScore();
            toResultScene(difficulty, emuMain->getScore(), 0, rules.getDiamondsEarned());
            break;
    }
}

void GameScene::buyContinue(bool atFullPower) {
    const unsigned price =
        atFullPower ? wallet().fullPowerContinueDiamondCount(difficulty) : wallet().continueDiamondCount(difficulty);
    // The board is still at its game over, so declining the diamond dialog or closing the shop
    // leads back to the continue offer.
    if (!wallet().hasDiamond(price)) {
        screen::playPressEffect();
        closeDialog();
        openDiamondDialog();
        return;
    }
    // Charged only once the continue begins.
    continuePrice = price;
    Sound::instance().playSE(Sound::SE_CONTINUE_OK);
    fullPower = atFullPower;
    queueScore();

    dialog->settle();
    continueStep = ContinueStep::Continuing;
    continueTimer = 0;
    fadeLayer->darken();
}

void GameScene::continuePlay() {
    Sound::instance().stopAll();
    closeDialog();
    // Whatever has changed the balance in the dark, a continue is never given for less than its price.
    if (!wallet().hasDiamond(continuePrice)) {
        fadeLayer->lighten();
        openDiamondDialog();
        return;
    }
    // Read first: a title that misses its continue point may have done anything to it.
    const uint32_t score = emuMain->getScore();
    // On failure nothing is charged, and the play ends with the score read above.
    if (!emuMain->toContinue(fullPower)) {
        toResultScene(difficulty, score, 0, rules.getDiamondsEarned());
        return;
    }
    // In the very frame that the continue begins, before the board runs on. An app that is ended before this is
    // written takes the continue with it, and nothing that the continue earns can be written before its price.
    saveData.requestUseDiamond(continuePrice);
    wallet().increaseContinueCount();
    resumePlay();
    fadeLayer->lighten();
}

void GameScene::queueScore() { saveData.requestSetScore(static_cast<int>(difficulty), emuMain->getScore()); }

void GameScene::pressBomb() {
    if (emuMain->isBombButtonEnabled()) emuMain->requestBomb(false);
}

void GameScene::pressDiamondBomb() {
    // Tested before any payment, because the host ignores a bomb requested too soon after the last
    // one, and the diamonds would buy nothing.
    if (!emuMain->isBombButtonEnabled()) return;
    if (wallet().hasDiamond(BOMB_COST)) {
        firePaidBomb();
    } else {
        // Keeps the board from running under the dialog. resumePlay sets it going again.
        emuMain->pauseEmulator();
        openDiamondDialog();
    }
}

// Does not check the balance itself: callers must have made sure that it covers BOMB_COST.
void GameScene::firePaidBomb() {
    emuMain->requestBomb(true);
    saveData.requestUseDiamond(BOMB_COST);
}

void GameScene::openDiamondDialog() { openDialog(create<InDiaDialog>(), State::DiamondDialog); }

void GameScene::update_diadialog() {
    const Answer answer = dialogResult();
    if (answer == Answer::Open) return;
    closeDialog();
    if (answer == Answer::Yes) {
        addChild(create<ShopDialog>(), DIALOG_Z_ORDER, SHOP_TAG);
        // The diamond dialog serves both bombs and continues. A board at its game over means that
        // it was opened for a continue.
        state = State::Shop;
    } else if (emuMain->isEmulatorExecuteEnd()) {
        openContinueDialog();
    } else {
        resumePlay();
    }
}

void GameScene::update_shop() {
    if (getChildByTag(SHOP_TAG)) return;
    if (emuMain->isEmulatorExecuteEnd()) {
        openContinueDialog();
    } else if (wallet().hasDiamond(BOMB_COST)) {
        resumePlay();
        firePaidBomb();
    } else {
        openDiamondDialog();
    }
}

// There is one dialog pointer, so a previous dialog must be closed first. The overlay's buttons
// stay disabled until resumePlay enables them.
void GameScene::openDialog(InPolledDialog* opened, State dialogState) {
    dialog = opened;
    addChild(dialog, DIALOG_Z_ORDER, DIALOG_TAG);
    overlay->disableButtons();
    state = dialogState;
}

Answer GameScene::dialogResult() const { return dialog ? dialog->getResult() : Answer::Open; }

// Needs an open dialog. The pointer is cleared at once, so no later frame polls a dialog that is
// being released.
void GameScene::closeDialog() { std::exchange(dialog, nullptr)->requestRelease(); }

void GameScene::nextScene(bool retry) {
    saveData.sendRequestProcess();
    leaveFor(create<ResultScene>(retry ? ResultScene::Mode::Retry : ResultScene::Mode::ToMainMenu));
}

void GameScene::toResultScene(Difficulty played, uint32_t score, int unused, int diamondsEarned) {
    // First, so that the best score on the panel includes this play.
    saveData.sendRequestProcess();
    auto* result = create<ResultScene>(ResultScene::Mode::Result);
    if (result) result->setScore(played, static_cast<int>(score), unused, diamondsEarned);
    leaveFor(result);
}

void GameScene::emulatorErrorAbort() { leaveFor(create<ResultScene>(ResultScene::Mode::SetupError)); }

// Stopping the updates keeps a handler from leaving a second time during the fade. When a handler
// calls this, the rest of the current update still runs.
void GameScene::leaveFor(Scene* next) {
    screen::fadeTo(next);
    unscheduleUpdate();
}
