// The bases of the dialogs that open over a play: they dim the screen and take every touch and key. Main thread only.
#pragma once

#include "platform/engine/scene/layer.h"
#include "shell/app/screen_kit.h"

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
    // The Back key does nothing at all, though it still reaches nothing behind the dialog.
    bool ignoresBack = false;
};

// A dialog that only notes the player's answer. The scene polls it, removes the dialog and acts.
class InPolledDialog : public InDialogBase {
public:
    enum class Result { Open, No, Yes, YesFullPower };

    Result getResult() const { return result; }
    void setCloseFlag() override { result = Result::No; }
    // For an answer that has been acted on for good while the dialog stays up: from now until it is removed, nothing
    // on it can be pressed and the Back key does nothing.
    virtual void settle() { ignoresBack = true; }

protected:
    screen::Handler answer(Result given) {
        return [this, given] { result = given; };
    }

private:
    Result result = Result::Open;
};
