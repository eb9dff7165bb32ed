// The base of the menus' dialogs: it dims the screen and takes every touch and key. A dialog acts in its own handlers
// and removes itself. Main thread only.
#pragma once

#include <string_view>

#include "platform/engine/scene/layer.h"

class DialogLayer : public engine::Layer {
public:
    bool init();

    // What the Back key does.
    virtual void onKeyEscape();

protected:
    // Makes the button of that name remove the dialog.
    void closeOn(engine::Node& root, std::string_view buttonName);
};
