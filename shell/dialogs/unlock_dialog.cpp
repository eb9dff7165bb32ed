/*
 * Loads a layout with two messages, of which viewHard and viewVeryHard each show one and hide the
 * other, so a later call can switch the notice.
 */
#include "shell/dialogs/unlock_dialog.h"

#include "shell/app/screen_kit.h"

using namespace engine;

bool UnlockDialog::init() {
    if (!DialogLayer::init()) return false;
    setName("UnlockDialog");
    closeOn(screen::addLayout(*this, SCENE_FILE), "button_close");
    return true;
}

void UnlockDialog::viewHard() { showNotice("label_message_h", "MSG_UNLOCK_HARD", "label_message_vh"); }

void UnlockDialog::viewVeryHard() { showNotice("label_message_vh", "MSG_UNLOCK_VERY_HARD", "label_message_h"); }

void UnlockDialog::showNotice(std::string_view shownLabel, const std::string& key, std::string_view hiddenLabel) {
    // Finds the layout that init added, so a notice can be chosen only after init has succeeded.
    Node& root = require("Scene/root");
    screen::localiseLabel(root, shownLabel, key).setVisible(true);
    root.require(hiddenLabel).setVisible(false);
}
