/*
 * Shows one of three outcomes from a single layout, chosen by type when the dialog is made. Both
 * buttons and the Back key meet in close, so the opener's callback runs whichever way the player
 * leaves.
 */
#include "shell/dialogs/reward_dialog.h"

#include "shell/app/screen_kit.h"

using namespace engine;

RewardDialog* RewardDialog::create(Type type, unsigned count, OnClose onClose) {
    return engine::create<RewardDialog>(type, count, std::move(onClose));
}

RewardDialog* RewardDialog::createSuccess(unsigned count, OnClose onClose) {
    return create(Type::Success, count, std::move(onClose));
}

RewardDialog* RewardDialog::createFailure() { return create(Type::Failure, 0, {}); }

RewardDialog* RewardDialog::createNoReward() { return create(Type::NoReward, 0, {}); }

bool RewardDialog::init(Type type, unsigned count, OnClose onClose) {
    if (!DialogLayer::init()) return false;
    setName("RewardDialog");
    // An empty callback leaves the default that does nothing in place, so close can call
    // tellClosed without a test; calling an empty std::function would throw.
    if (onClose) tellClosed = std::move(onClose);

    Node& root = screen::addLayout(*this, "scene/dialog_reward.csb");
    Node& success = root.require("node_success");
    success.setVisible(type == Type::Success);
    root.require("label_failure").setVisible(type == Type::Failure);
    root.require("label_none").setVisible(type == Type::NoReward);
    if (type == Type::Success) {
        screen::setLabel(success, "label_count", std::to_string(count));
        screen::localiseLabel(success, "label_get", "MSG_GET");
        screen::localiseLabel(success, "label_diamond", "MSG_DIAMOND");
    }
    // Not closeOn, which would remove the dialog without running the callback.
    for (const char* button : {"button_close", "button_ok"}) screen::wireButton(root, button, [this] { close(); });
    return true;
}

void RewardDialog::onKeyEscape() {
    screen::playPressEffect();
    close();
}

void RewardDialog::close() {
    // Called before the removal, which may destroy the dialog and the callback with it.
    tellClosed();
    removeFromParent();
}
