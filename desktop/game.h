// One launch of the game, from the engine's start to its orderly exit. A window and an offscreen run drive it alike.
// Main thread only; one at a time.
#pragma once

#include <functional>
#include <memory>

#include "platform/engine/app/runtime.h"

namespace desktop {

class StandIns;

// The game's library-load hook, which installs its application.
using LibraryLoadHook = std::function<void()>;

class Game {
public:
    // The settings, the data folder, the clock and the sound output must have been chosen.
    Game();
    // Writes what is still queued, and joins every thread that the launch started.
    ~Game();

    // Starts the installed application and enters its first scene. A failure is logged.
    bool launch();

    // Each change is passed on once, however often it is announced.
    void setInBackground(bool on);
    bool isInBackground() const { return inBackground; }

    // These are dropped in the background. The location is in design units.
    void touch(engine::TouchPhase phase, int finger, engine::Point location);
    void key(engine::KeyCode code, bool pressed);

    StandIns& getStandIns() { return *standIns; }

private:
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<StandIns> standIns;
    bool launched = false;
    bool inBackground = false;
};

}  // namespace desktop
