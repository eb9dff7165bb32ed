// The action that plays a scene file's timeline in a loop. `loadTimeline` makes one. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/scene/node.h"
#include "platform/engine/widgets/properties.h"

namespace engine {

class Timeline {
public:
    explicit Timeline(const Properties& description);

    bool operator()(Node& top, float dt);

private:
    struct Track {
        std::string nodeName;
        void (*set)(Node&, float);
        float (*ease)(float);
        // Seconds as x and the value as y. Never empty.
        std::vector<Point> keys;
        RefPtr<Node> node;

        float valueAt(float seconds) const;
    };

    std::vector<Track> tracks;
    double duration = 0;
    double elapsed = 0;
};

}  // namespace engine
