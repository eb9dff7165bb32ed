// The game in a window, in real time. Main thread only.
#pragma once

#include "desktop/game.h"

namespace desktop {

// The connection to the display, for as long as the object lives.
class Display {
public:
    Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;
    ~Display();

    bool isAvailable() const { return available; }

    // Returns when the window is closed or the game ends: false, after logging why, if it could not be started.
    bool playInWindow(const LibraryLoadHook& loadLibrary);

private:
    bool available = false;
};

}  // namespace desktop
