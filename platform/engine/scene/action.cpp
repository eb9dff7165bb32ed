/*
 * Plays a list of timed steps on a node, one frame at a time. The builder methods append steps and
 * return the sequence for chaining; the call operator adds the frame time to a running sum and
 * spends it on the current step.
 */
#include "platform/engine/scene/action.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene/node.h"

namespace engine {

bool hasElapsed(double elapsed, float seconds) { return elapsed >= seconds - 1e-5; }

Sequence& Sequence::wait(float seconds) {
    steps.push_back({seconds, {}, {}});
    return *this;
}

Sequence& Sequence::call(std::function<void()> function) {
    steps.push_back({0, {}, std::move(function)});
    return *this;
}

Sequence& Sequence::scaleTo(float seconds, float scale) {
    steps.push_back({seconds, scale, {}});
    return *this;
}

Sequence& Sequence::repeatForever() {
    repeats = true;
    return *this;
}

bool Sequence::operator()(Node& node, float dt) {
    elapsed += dt;
    // At most one round a frame, or a repeated sequence that takes no time would never return.
    for (size_t done = 0; done < steps.size() && node.isRunning(); ++done) {
        const Step& step = steps[current];
        const bool finished = hasElapsed(elapsed, step.seconds);
        if (step.scale) {
            if (!startScale) startScale = node.getScale().x;
            // A finished step lands exactly on its target, and one of 0 seconds is finished at
            // once, so its length is not divided by.
            node.setScale(
                std::lerp(*startScale, *step.scale, finished ? 1 : static_cast<float>(elapsed / step.seconds)));
        }
        if (!finished) return true;

        if (step.function) step.function();
        // Time left over counts towards the next step: 0.35 s reached at 0.36 s leaves 0.01 s. A
        // step accepted up to 1e-5 s early would leave a negative sum, hence the floor.
        elapsed = std::max(0.0, elapsed - step.seconds);
        startScale.reset();
        current = (current + 1) % steps.size();
        if (current == 0 && !repeats) return false;
    }
    return !steps.empty();
}

}  // namespace engine
