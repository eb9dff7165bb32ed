// Tells how a locked difficulty is unlocked. The opener chooses the notice right after creating it. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "shell/dialogs/dialog_layer.h"

class UnlockDialog : public DialogLayer {
public:
    static constexpr char SCENE_FILE[] = "scene/dialog_unlock.csb";

    bool init();

    void viewHard();
    void viewVeryHard();

private:
    void showNotice(std::string_view shownLabel, const std::string& key, std::string_view hiddenLabel);
};
