/*
 * Fills the settings layout from the stored settings and the live sound state, and wires each
 * button to its action. Sound is switched in place, while the other buttons lead to scenes,
 * outside pages or the reward request. A reward reply comes back through the lifeline to
 * showReward, which opens a RewardDialog on top of this one.
 */
#include "shell/dialogs/setting_dialog.h"

#include <memory>

#include "platform/engine/app/runtime.h"
#include "services/data/repositories.h"
#include "services/platform/external_transition.h"
#include "services/platform/platform.h"
#include "shell/app/screen_kit.h"
#include "shell/audio/sound.h"
#include "shell/dialogs/reward_dialog.h"
#include "shell/scenes/gdpr_scene.h"

using namespace engine;

namespace {

void showSoundState(Node& root) {
    // Reads the state back from Sound, so the label tells what is in force after a switch.
    screen::localiseLabel(root, "button_sound/label_sound", Sound::instance().isEnable() ? "ON" : "OFF");
}

void wireSoundButton(Node& root) {
    // The handler keeps a reference to root, which holds the button and so is there whenever it
    // can be pressed.
    screen::wireTitledButton(root, "button_sound", "SOUND", [&root] {
        Sound& sound = Sound::instance();
        sound.isEnable() ? sound.disable() : sound.enable();
        showSoundState(root);
    });
    showSoundState(root);
}

void wireConsentButton(Node& root) {
    screen::wireButton(root, "button_gdpr", [] {
        // The button is wired in any case but shown only if the stored consent record is enabled;
        // that is read once, as the dialog opens.
        scenes().push(GdprScene::create(GdprSceneKind::Withdrawal));
    }).setVisible(GdprRepository{}.load()->isEnabled());
}

void wireSocialButton(Node& root, GameSetting::SNSType page) {
    const bool facebook = page == GameSetting::SNSType::Facebook;
    // One button serves both pages: the page picks its action here and which of its two images is
    // visible below.
    Button& button = screen::wireButton(root, "button_sns",
                                        facebook ? ExternalTransition::showFacebook : ExternalTransition::showYoutube);
    button.require("image_facebook").setVisible(facebook);
    button.require("image_youtube").setVisible(!facebook);
}

}  // namespace

bool SettingDialog::init() {
    if (!DialogLayer::init()) return false;
    setName("SettingDialog");

    GameSettingRepository settings;
    const std::shared_ptr<GameSetting> setting = settings.load();
    Node& root = screen::addLayout(*this, "scene/dialog_setting.csb");
    closeOn(root, "button_close");
    wireSoundButton(root);
    screen::wireTitledButton(root, "button_share", "SHARE", goShare);
    wireConsentButton(root);
    screen::wireTitledButton(root, "button_help", "HELP", ExternalTransition::showHelp);
    wireSocialButton(root, setting->viewSNSType());
    screen::wireTitledButton(root, "button_review", "REVIEW", ExternalTransition::showReview);
    screen::setLabel(root, "label_version/label_version_value", std::to_string(Platform::instance().versionCode()));
    screen::wireTitledButton(root, "button_reward", "REWARD", [this] { requestReward(); });
    screen::setLabel(root, "button_reward/label_uuid_value", setting->uuid());

    // The two social pages take turns, from one opening to the next.
    setting->toggleViewSNSType();
    // The toggle comes after wireSocialButton has read the page, so this opening shows the old
    // value and the saved one is for the next: Facebook now, YouTube then.
    settings.save(setting.get());
    return true;
}

// The client grants the diamonds, so a reply that outlives the dialog only goes unannounced. The client also sends only
// one request at a time, so pressing again while one is out does nothing.
void SettingDialog::requestReward() {
    RewardClient::instance().requestReward(lifeline.guard([this](RewardClient::Result result) { showReward(result); }));
}

void SettingDialog::showReward(RewardClient::Result result) {
    // Failure is tested before the count, so a request that failed is not mistaken for one that
    // succeeded with nothing to grant.
    if (!result.ok) {
        addChild(RewardDialog::createFailure());
    } else if (result.count == 0) {
        addChild(RewardDialog::createNoReward());
    } else {
        addChild(RewardDialog::createSuccess(result.count));
    }
}
