// What a node does over time. Main thread only.
//
//     button->runAction(Sequence().scaleTo(0.35f, 1.03f).wait(0.01f).scaleTo(0.35f, 1).repeatForever());
#pragma once

#include <functional>
#include <optional>
#include <vector>

namespace engine {

class Node;

// Called once a frame while its node runs, with the frame time in seconds, until it returns false.
using Action = std::function<bool(Node&, float)>;

// Whether a sum of frame times has reached `seconds`. Rounding must not make 24 frames fall short of 0.4 s.
bool hasElapsed(double elapsed, float seconds);

// An action made of steps that follow one another.
class Sequence {
public:
    Sequence& wait(float seconds);
    Sequence& call(std::function<void()> function);
    Sequence& scaleTo(float seconds, float scale);
    Sequence& repeatForever();

    bool operator()(Node& node, float dt);

private:
    struct Step {
        float seconds = 0;
        std::optional<float> scale;
        std::function<void()> function;
    };

    std::vector<Step> steps;
    bool repeats = false;
    size_t current = 0;
    double elapsed = 0;
    std::optional<float> startScale;
};

}  // namespace engine
