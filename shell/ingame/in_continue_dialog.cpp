#include "shell/ingame/in_continue_dialog.h"

#include <string>

#include "shell/audio/sound.h"
#include "shell/dialogs/video_button.h"

bool InContinueDialog::init() {
    if (!InPolledDialog::init()) return false;
    setName("InContinueDialog");
    engine::Node& root = screen::addLayout(*this, "scene/dialog_continue.csb");
    screen::localiseLabel(root, "label_continue", "MSG_CONTINUE1");
    screen::localiseLabel(root, "label_message", "MSG_CONTINUE2");

    screen::wireButton(root, "button_close", answer(Result::No));
    // Which effect these two play depends on whether the player can pay, and only the scene knows.
    screen::wireSilentButton(root, "button_yes", answer(Result::Yes));
    screen::wireSilentButton(root, "button_yes_full", answer(Result::YesFullPower));
    root.require("button_movie").setVisible(true);
    videoDialog = screen::wireVideoButton(*this, root);

    Sound::instance().playBGM(Sound::BGM_CONTINUE, false);
    return true;
}

void InContinueDialog::settle() {
    InPolledDialog::settle();
    for (const char* name : {"button_close", "button_yes", "button_yes_full"})
        require<engine::Button>(name).setEnabled(false);
    // Play would go on under the video, which takes the screen until it ends.
    screen::withdrawVideo(videoDialog, *this);
}

void InContinueDialog::setCost(unsigned normal, unsigned fullPower) {
    if (auto* label = find<engine::Label>("label_yes")) label->setText(std::to_string(normal));
    if (auto* label = find<engine::Label>("label_yes_full")) label->setText(std::to_string(fullPower));
}
