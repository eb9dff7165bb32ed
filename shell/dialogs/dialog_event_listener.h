// Makes the two listeners with which a dialog shields the screen behind it. Main thread only.
#pragma once

#include "platform/engine/input/listener.h"

class DialogEventListener {
public:
    // Claims and swallows every touch that reaches it.
    static engine::TouchListener* createTouchListener();
    static engine::KeyListener* createKeyboardListener(engine::KeyListener::Handler onReleased);
};
