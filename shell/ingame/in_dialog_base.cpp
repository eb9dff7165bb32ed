/*
 * Builds the dimmed layer shared by the dialogs and stops each key event there; a Back press that
 * is not ignored goes to the virtual setCloseFlag(), so a subclass decides what it means.
 */
#include "shell/ingame/in_dialog_base.h"

#include "shell/dialogs/dialog_event_listener.h"

bool InDialogBase::init() {
    if (!Layer::init()) return false;
    screen::addDimLayer(*this);
    addListener(DialogEventListener::createTouchListener());
    addListener(DialogEventListener::createKeyboardListener([this](engine::KeyCode key, engine::KeyEvent& event) {
        event.stop();
        if (key != engine::KeyCode::BACK || ignoresBack) return;
        screen::playPressEffect();
        setCloseFlag();
        if (removeOnClose) requestRelease();
    }));
    return true;
}
