// One frame of the game, and whether frames are wanted at all. The host supplies the pace. Main thread only.
#pragma once

#include <vector>

#include "platform/engine/render/bitmap.h"
#include "platform/engine/scene/node.h"

namespace engine {

class FrameLoop {
public:
    // In seconds.
    void setFrameInterval(double seconds) { frameInterval = seconds; }
    double getFrameInterval() const { return frameInterval; }

    // While the loop is stopped nothing is updated and the main thread's queue waits.
    void stop() { stopped = true; }
    void start() { stopped = false; }
    bool isStopped() const { return stopped; }

    // The host shuts the game down after this frame.
    void endApplication() { ended = true; }
    bool hasEnded() const { return ended; }

    // In this order: actions and timers, updates, the main thread's queue, scene changes, the autorelease pool.
    void step(float dt);

    // Draws the screen as it stands, at the view's frame size. It changes nothing, so frames may go undrawn.
    void draw(Bitmap& frame);

private:
    void collectBusyNodes(Node& node);

    double frameInterval = 1.0 / 60;
    bool stopped = false;
    bool ended = false;
    std::vector<RefPtr<Node>> busyNodes;
};

}  // namespace engine
