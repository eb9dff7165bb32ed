/*
 * Sets up what the derived dialogs share, so their init must call this one first and stop if it
 * fails. Back goes through the virtual onKeyEscape, which a dialog may override.
 */
#include "shell/dialogs/dialog_layer.h"

#include "shell/app/screen_kit.h"
#include "shell/dialogs/dialog_event_listener.h"

using namespace engine;

bool DialogLayer::init() {
    if (!Layer::init()) return false;
    screen::addDimLayer(*this);
    addListener(DialogEventListener::createTouchListener());
    addListener(DialogEventListener::createKeyboardListener([this](KeyCode key, KeyEvent& event) {
        if (key == KeyCode::BACK) onKeyEscape();
        // Stopped whatever the key, so that none reaches the screen behind.
        event.stop();
    }));
    return true;
}

void DialogLayer::onKeyEscape() {
    screen::playPressEffect();
    removeFromParent();
}

void DialogLayer::closeOn(Node& root, std::string_view buttonName) {
    screen::wireButton(root, buttonName, [this] { removeFromParent(); });
}
