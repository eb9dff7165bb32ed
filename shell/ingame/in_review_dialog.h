// Asks the player for a review in the store, and removes itself whatever the answer. Main thread only.
#pragma once

#include "shell/ingame/in_dialog_base.h"

class InReviewDialog : public InDialogBase {
public:
    bool init();
};
