/*
 * Wires the exit question: yes ends the application through the frame loop, no and close merely
 * remove the dialog, and a fourth button opens the scene with more games.
 */
#include "shell/dialogs/end_dialog.h"

#include "platform/engine/app/runtime.h"
#include "shell/app/screen_kit.h"
#include "shell/scenes/more_scene.h"

using namespace engine;

bool EndDialog::init() {
    if (!DialogLayer::init()) return false;
    setName("EndDialog");

    Node& root = screen::addLayout(*this, "scene/dialog_end.csb");
    screen::localiseLabel(root, "label_message", "MSG_EXIT_GAME");
    closeOn(root, "button_close");
    closeOn(root, "button_no");
    screen::wireButton(root, "button_yes", [] { frameLoop().endApplication(); });
    screen::wireButton(root, "button_more_games", MoreScene::openFromMenu);
    return true;
}
