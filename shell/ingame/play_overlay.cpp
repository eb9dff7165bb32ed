/*
 * Creates the widgets over the picture once and then drives them from the state of EmuMain. init()
 * leaves the buttons disabled and without a place, so layOut() has to follow before they are of
 * use. In each frame follow() picks the bomb button and advances the popup and the message, while
 * fadeButtonsNearShip() sets the opacities separately.
 */
#include "shell/ingame/play_overlay.h"

#include "platform/engine/app/runtime.h"
#include "shell/ingame/emu_main.h"

using namespace engine;

namespace {

constexpr int REWARD_POPUP_TAG = 1001;

// Margins are fractions of half the visible size. The pause button's is the same in pixels on both axes.
constexpr float PAUSE_MARGIN = 0.1F;
constexpr float BOMB_SIDE_MARGIN = 0.25F;
constexpr float BOMB_BOTTOM_MARGIN = 0.35F;
constexpr float MESSAGE_DROP = 0.05F;

// Under a picture that is centred and covers less of the height than this, the bomb buttons follow its lower edge.
constexpr float LETTERBOXED_BELOW = 0.99F;
constexpr float BOMB_DEPTH_IN_PICTURE = 0.775F;

// Keeps the buttons at the same depth inside a letterboxed picture. If it covers 0.75 of the
// height, the margin is 1 - 0.775 * 0.75 = 0.42, which places them at -0.58, or 0.775 of the way
// from the centre to the picture's lower edge.
float bombBottomMargin(const EmuMain& host) {
    const float covered = host.getEmulatorScreenHeight();
    const bool letterboxed = host.getFixAspectRatioFlag() && !host.getVPositionFlag() && covered < LETTERBOXED_BELOW;
    return letterboxed ? 1 - BOMB_DEPTH_IN_PICTURE * covered : BOMB_BOTTOM_MARGIN;
}

}  // namespace

bool PlayOverlay::init(const Handlers& handlers, unsigned bombCost) {
    if (!Layer::init()) return false;
    pauseButton = addButton("scene/ingame_pause.csb", "Button_pause", handlers.pause);
    bombButton = addButton("scene/ingame_bomb.csb", "Button_bomb", handlers.bomb);
    diamondBombButton = addButton("scene/ingame_bomb_D.csb", "Button_bomb_D", handlers.diamondBomb);
    rewardPopup = create<InGameReward>();
    message = create<InStartMsg>();
    // The other methods use these five pointers without a test, so a failed creation has to stop
    // here.
    if (!pauseButton || !bombButton || !diamondBombButton || !rewardPopup || !message) return false;

    screen::setLabel(*diamondBombButton, "label_bomb_D", std::to_string(bombCost));
    diamondBombButton->setVisible(false);
    disableButtons();

    const Size frame = view().getFrameSize();
    rewardPopup->initialize(frame.width, frame.height);
    addChild(rewardPopup, 0, REWARD_POPUP_TAG);
    message->initialize();
    addChild(message);
    return true;
}

NodeObject* PlayOverlay::addButton(const std::string& file, const std::string& name, screen::Handler onClick) {
    auto* object = create<NodeObject>();
    if (!object) return nullptr;
    const Point centre = view().getVisibleSize().centre();
    object->setScreenSize(centre.x, centre.y);
    // The button exists only once the layout is loaded, and getButton() dereferences it, so the
    // handler is attached afterwards.
    object->loadcsb(file, name);
    object->getButton().setOnClick(screen::afterPressEffect(std::move(onClick)));
    addChild(object);
    return object;
}

void PlayOverlay::layOut(const EmuMain& host, GameSetting::ControllerType bombSide) {
    const Size frame = view().getFrameSize();
    for (NodeObject* button : buttons()) button->setDisplayRate(frame.width, frame.height);
    rewardPopup->setDisplayRate(frame.width, frame.height);

    // This only stores the offset; the popup moves at its next updateAnimation().
    rewardPopup->setYOffset(host.getCenterOffset());
    message->setPosition({0, host.getCenterOffset() - MESSAGE_DROP * view().getVisibleSize().centre().y});
    setButtonType(host, bombSide);
}

void PlayOverlay::setButtonType(const EmuMain& host, GameSetting::ControllerType bombSide) {
    const Size frame = view().getFrameSize();
    // On a 900 by 1600 frame the side margin is 0.1 * 1600 / 900 = 0.178. Of half the width, 450,
    // that is 80 pixels, as is 0.1 of half the height, 800.
    pauseButton->setPosition_topRight(PAUSE_MARGIN * frame.height / frame.width, PAUSE_MARGIN);
    for (NodeObject* button : {bombButton, diamondBombButton}) {
        if (bombSide == GameSetting::ControllerType::Left)
            button->setPosition_bottomLeft(BOMB_SIDE_MARGIN, bombBottomMargin(host));
        else
            button->setPosition_bottomRight(BOMB_SIDE_MARGIN, bombBottomMargin(host));
    }
}

void PlayOverlay::follow(const EmuMain& host, float dt) {
    bombButton->setVisible(!host.hasNoBomb());
    diamondBombButton->setVisible(host.hasNoBomb());
    // Both bomb buttons are switched, whichever is visible. The pause button is left out, because
    // enablePauseButton() controls it.
    for (NodeObject* button : {bombButton, diamondBombButton})
        button->setButtonTouchEnableFlag(host.getStatus().controlsActive);
    rewardPopup->updateAnimation(dt);
    message->exec(dt);
}

void PlayOverlay::fadeButtonsNearShip(const EmuMain& host) {
    const Point ship = host.getShipPosition();
    for (NodeObject* button : buttons()) button->setAlphaRate(host.getStatus().controlsActive, ship.x, ship.y);
}

// The bomb buttons come back with the next follow() while the controls are active, but the pause
// button stays off until enablePauseButton() is called.
void PlayOverlay::disableButtons() {
    for (NodeObject* button : buttons()) button->setButtonTouchEnableFlag(false);
}
