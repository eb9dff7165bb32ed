/*
 * Builds a yes/no question whose buttons supply the answer that the scene polls. The diamond
 * variant reuses the same layout with a fixed text and its close button hidden.
 */
#include "shell/ingame/in_dialog.h"

#include "services/platform/localization.h"

bool InDialog::init() {
    if (!InPolledDialog::init()) return false;
    setName("InDialog");
    engine::Node& root = screen::addLayout(*this, "scene/dialog_diamond.csb");
    // Closing the question counts as a No.
    if (root.find("button_close")) screen::wireButton(root, "button_close", answer(Result::No));
    screen::wireButton(root, "button_no", answer(Result::No));
    screen::wireButton(root, "button_yes", answer(Result::Yes));
    return true;
}

void InDialog::setDialogText(std::string text) { screen::setLabel(*this, "label_message", std::move(text)); }

bool InDiaDialog::init() {
    if (!InDialog::init()) return false;
    setName("InDiaDialog");
    setDialogText(Localization::text("MSG_PURCHAE_GEMS"));
    require("button_close").setVisible(false);
    return true;
}
