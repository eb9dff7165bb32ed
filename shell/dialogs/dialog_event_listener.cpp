/*
 * Builds ready-made listeners for dialogs: one claims touches by returning true from onBegan and
 * swallows them, the other passes key releases to its handler.
 */
#include "shell/dialogs/dialog_event_listener.h"

using namespace engine;

TouchListener* DialogEventListener::createTouchListener() {
    auto* listener = create<TouchListener>();
    listener->swallows = true;
    listener->onBegan = [](const Touch&) { return true; };
    return listener;
}

KeyListener* DialogEventListener::createKeyboardListener(KeyListener::Handler onReleased) {
    auto* listener = create<KeyListener>();
    listener->onReleased = std::move(onReleased);
    return listener;
}
