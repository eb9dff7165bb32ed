// The questions of a play that are answered with yes or no. Main thread only.
#pragma once

#include <string>

#include "shell/ingame/in_dialog_base.h"

class InDialog : public InPolledDialog {
public:
    bool init();
    void setDialogText(std::string text);
};

// Offers the shop when diamonds are short.
class InDiaDialog : public InDialog {
public:
    bool init();
};
