// The base of the dialogs that open over a play: it dims the screen and takes every touch and key. Main thread only.
#pragma once

#include "platform/engine/scene/layer.h"

class InDialogBase : public engine::Layer {
public:
    bool init();

    // What the Back key does.
    virtual void setCloseFlag() { closeFlag = true; }
    void requestRelease() { removeFromParent(); }

protected:
    // The Back key removes the dialog; otherwise that is left to whoever opened it.
    bool removeOnClose = false;
    bool closeFlag = false;
};
