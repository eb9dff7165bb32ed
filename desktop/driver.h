// Runs the game without a display, as fast as it can, and plays the player's part. Scripts and the screen tests both
// go through it. Main thread only; one at a time.
//
// Time moves only in `step`, a sixtieth of a second and 800 frames of sound at once, so a run is repeatable. Nothing is
// drawn until a screenshot is asked for. Places are in design units, from the bottom left corner.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string_view>

#include "desktop/game.h"
#include "platform/audio/mixer.h"
#include "platform/engine/system/time_source.h"

namespace desktop {

class Driver {
public:
    static constexpr int FRAMES_PER_SECOND = 60;
    // How many frames a wait lasts at most, unless it is told otherwise.
    static constexpr int PATIENCE = 10 * FRAMES_PER_SECOND;

    // The settings and the data folder must have been chosen. Destroying the driver is the game's orderly exit.
    explicit Driver(engine::WallTime start = engine::wallTime()) : clock(start) {}

    bool launch(const LibraryLoadHook& loadLibrary);
    // The game has asked to end, after which frames do nothing.
    bool hasEnded() const { return engine::frameLoop().hasEnded(); }
    StandIns& getStandIns() { return game.getStandIns(); }
    // Asked before each frame: once it holds, the game ends as if it had asked to, and its exit is the usual one.
    void endWhen(std::function<bool()> asked) { endAsked = std::move(asked); }

    void step(int frames = 1);
    // Steps until the condition holds, which is also asked before the first frame. Returns whether it came to hold.
    bool waitUntil(const std::function<bool()>& condition, int frames = PATIENCE);
    // Moves the clock on without running a frame.
    void skipTime(engine::Duration time) { clock.advance(time); }

    // The frontmost shown node of that name in the overlay or the running scene, which counts itself; otherwise null.
    // "a/b" is a "b" anywhere below an "a".
    template <class T = engine::Node>
    T* find(std::string_view path) const {
        return dynamic_cast<T*>(findShown(path));
    }
    // Waits until the node is shown and the scene has stopped changing, so that input arrives. Null if that never is.
    engine::Node* waitFor(std::string_view path, int frames = PATIENCE);
    bool waitUntilGone(std::string_view path, int frames = PATIENCE);

    // Waits for the node, taps its middle, and runs one frame. False if it does not appear, or if it is a button that
    // does not get the finger because it is disabled or covered.
    bool tap(std::string_view path);
    void tapAt(engine::Point location);
    // Moves a finger evenly, one step a frame, and lifts it.
    void drag(engine::Point from, engine::Point to, int frames);
    // Presses and releases the key, and runs one frame.
    void pressBack();

    // These run no frame.
    void touchDown(engine::Point location, int finger = 0) { game.touch(engine::TouchPhase::BEGAN, finger, location); }
    void touchMove(engine::Point location, int finger = 0) { game.touch(engine::TouchPhase::MOVED, finger, location); }
    void touchUp(engine::Point location, int finger = 0) { game.touch(engine::TouchPhase::ENDED, finger, location); }
    void goToBackground() { game.setInBackground(true); }
    void returnToForeground() { game.setInBackground(false); }
    // In pixels. The frame starts at 720 x 1280.
    void resize(engine::Size frameSize) { engine::view().setFrameSize(frameSize); }
    const engine::Bitmap& screenshot();

    // Gets the samples of every frame from now on. The background is silent.
    void setSoundHandler(std::function<void(std::span<const int16_t>)> handler) { onSound = std::move(handler); }

private:
    engine::Node* findShown(std::string_view path) const;

    engine::SteppedClock clock;
    audio::ManualOutput output;
    Game game;
    engine::Bitmap picture;
    std::function<void(std::span<const int16_t>)> onSound;
    std::function<bool()> endAsked;
};

}  // namespace desktop
