/*
 * Reads tracks of timed keys from a description and, on each call, advances a looping clock and
 * sets one property of each track's node to the value interpolated for that moment. Nodes are
 * looked up by name on first use and then kept.
 */
#include "platform/engine/widgets/timeline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// The first row also serves a track whose property is absent or unknown, so the order matters here
// and in EASES.
constexpr std::array<std::pair<std::string_view, void (*)(Node&, float)>, 5> SETTERS{{
    {"x",
     [](Node& node, float x) {
         node.setPosition({x, node.getPosition().y});
     }},
    {"y",
     [](Node& node, float y) {
         node.setPosition({node.getPosition().x, y});
     }},
    {"scale", [](Node& node, float scale) { node.setScale(scale); }},
    {"rotation", [](Node& node, float degrees) { node.setRotation(degrees); }},
    {"opacity", [](Node& node, float opacity) { node.setOpacity(toOpacity(opacity)); }},
}};

constexpr std::array<std::pair<std::string_view, float (*)(float)>, 2> EASES{{
    {"linear", [](float progress) { return progress; }},
    {"sine", [](float progress) { return (1 - std::cos(progress * std::numbers::pi_v<float>)) / 2; }},
}};

}  // namespace

Timeline::Timeline(const Properties& description) : duration(description.number("duration", 0)) {
    for (const Properties& track : description.objects("tracks")) {
        std::vector<Point> keys = track.points("keys");
        // valueAt relies on there being at least one key.
        if (keys.empty()) continue;
        tracks.push_back(
            {track.text("node"), track.choice("property", SETTERS), track.choice("ease", EASES), keys, {}});
    }
}

bool Timeline::operator()(Node& top, float dt) {
    if (duration <= 0) return false;
    elapsed = std::fmod(elapsed + dt, duration);
    for (Track& track : tracks) {
        if (!track.node) track.node = &top.require(track.nodeName);
        track.set(*track.node, track.valueAt(static_cast<float>(elapsed)));
    }
    return true;
}

float Timeline::Track::valueAt(float seconds) const {
    const auto next = std::find_if(keys.begin(), keys.end(), [seconds](Point key) { return key.x > seconds; });
    if (next == keys.begin()) return next->y;
    // This key is at or before `seconds` and the next one after it, so the divisor is above 0 even
    // with duplicate times. Keys (0, 0) and (8, -1280) at 2 s give progress 0.25 and, if linear,
    // -320.
    const Point last = *std::prev(next);
    return next == keys.end() ? last.y : std::lerp(last.y, next->y, ease((seconds - last.x) / (next->x - last.x)));
}

}  // namespace engine
