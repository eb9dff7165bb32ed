// Tells the player that the diamonds are not enough for a full-power start, and offers the shop. Main thread only.
#pragma once

#include "shell/dialogs/dialog_layer.h"

class DiaDialog : public DialogLayer {
public:
    bool init();
};
