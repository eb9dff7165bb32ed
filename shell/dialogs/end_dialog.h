// Asks whether to quit the game. Main thread only.
#pragma once

#include "shell/dialogs/dialog_layer.h"

class EndDialog : public DialogLayer {
public:
    bool init();
};
