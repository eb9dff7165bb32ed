/*
 * Runs one video as a small state machine that update steps. start leads from Idle to Waiting, a
 * count of frames to Playing, and the player's close callback to Rewarded or Finished; a reward is
 * announced in Granting until its press sets Finished, and the next update removes the node. When
 * the opener lets go, finishAlone jumps straight to Finished.
 */
#include "shell/dialogs/ad_rewarded_video_dialog.h"

#include "platform/engine/app/runtime.h"
#include "services/data/diamond_consumer.h"
#include "shell/audio/sound.h"
#include "shell/dialogs/dialog_event_listener.h"
#include "shell/dialogs/reward_dialog.h"

using namespace engine;

namespace {

// Whatever amount the ad network reports.
constexpr unsigned VIDEO_DIAMONDS = 30;
constexpr unsigned FRAMES_BEFORE_VIDEO = 31;

}  // namespace

std::shared_ptr<AdRewardedVideoDialog> AdRewardedVideoDialog::create(OnLoaded onLoaded, OnClosed onClosed) {
    auto* dialog = engine::create<AdRewardedVideoDialog>(std::move(onLoaded), std::move(onClosed));
    if (!dialog) return nullptr;
    // This reference is the one the shared pointer stands for. Its deleter calls loseOpener before
    // release, since release may destroy the dialog.
    dialog->retain();
    return {dialog, [](AdRewardedVideoDialog* held) {
                held->loseOpener();
                held->release();
            }};
}

bool AdRewardedVideoDialog::init(OnLoaded onLoaded, OnClosed onClosed) {
    if (!Layer::init()) return false;
    setName("AdRewardedVideoDialog");
    tellLoaded = std::move(onLoaded);
    tellClosed = std::move(onClosed);
    addListener(DialogEventListener::createTouchListener());
    player.initialize([this] { videoLoaded(); },
                      [this](bool rewarded, float amount) { videoClosed(rewarded, amount); });
    return true;
}

bool AdRewardedVideoDialog::start() {
    if (state != State::Idle) return false;
    state = State::Waiting;
    scheduleUpdate();
    return true;
}

void AdRewardedVideoDialog::update(float /*dt*/) {
    switch (state) {
        case State::Waiting:
            // The first 30 updates just count, and the 31st plays.
            if (++framesWaited == FRAMES_BEFORE_VIDEO) playVideo();
            break;
        case State::Rewarded: announceReward(); break;
        case State::Finished: removeFromParent(); break;
        case State::Idle:
        case State::Playing:
        case State::Granting: break;
    }
}

void AdRewardedVideoDialog::videoLoaded() {
    if (state == State::Idle) tellLoaded();
}

void AdRewardedVideoDialog::playVideo() {
    // Nothing has been suspended yet, so this way out has no sound to resume.
    if (!player.loaded()) {
        state = State::Finished;
        return;
    }
    // Set before play, because videoClosed ignores a close that finds any other state, and the
    // overlay's action ends as soon as the state is not Playing.
    state = State::Playing;
    // The overlay outlasts every scene, so its reference keeps the dialog alive to hear how the video ends.
    scenes().getOverlay().runAction([self = RefPtr{this}](Node&, float) { return self->state == State::Playing; });
    Sound::instance().suspend();
    player.play();
}

void AdRewardedVideoDialog::videoClosed(bool rewarded, float networkAmount) {
    // A second close finds the state changed and is dropped, so the diamonds are not granted
    // twice.
    if (state != State::Playing) return;
    if (!openerGone) tellClosed(rewarded, networkAmount);

    if (rewarded) {
        // At once: the app may be ended while the announcement waits for its press.
        DiamondConsumer::instance().addDiamond(VIDEO_DIAMONDS, false);
        state = State::Rewarded;
    } else {
        state = State::Finished;
        Sound::instance().resume();
    }
    // Tested again, as tellClosed may itself have let go of the dialog while the state was still
    // Playing.
    if (openerGone) finishAlone();
}

void AdRewardedVideoDialog::announceReward() {
    addChild(RewardDialog::createSuccess(VIDEO_DIAMONDS, [this] { state = State::Finished; }));
    // Leaving Rewarded keeps the next update from adding a second announcement.
    state = State::Granting;
    Sound::instance().resume();
}

void AdRewardedVideoDialog::loseOpener() {
    openerGone = true;
    if (state != State::Playing) finishAlone();
}

// Does at once whatever was left to the frames and the presses that will never come.
void AdRewardedVideoDialog::finishAlone() {
    // Rewarded is the one state that gets here with the sound still suspended; an unrewarded close
    // and announceReward have both resumed it.
    if (state == State::Rewarded) Sound::instance().resume();
    state = State::Finished;
}
