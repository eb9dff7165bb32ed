// Listeners for touches, keys and custom events. Main thread only.
//
// Make one with `create`, set its handlers, and register it with `Node::addListener` (scene-graph priority) or
// `Input::addListener` (fixed priority); either keeps it alive. A handler may add or remove any listener or node.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "platform/engine/render/geometry.h"
#include "platform/engine/system/ref.h"

namespace engine {

struct Touch {
    // Names the finger from the moment it comes down until it lifts. Never negative.
    int id = 0;
    // In design units, from the bottom left corner of the view.
    Point location;
};

enum class KeyCode { BACK = 6 };

class KeyEvent {
public:
    // No further listener hears of this key.
    void stop() { stopped = true; }
    bool isStopped() const { return stopped; }

private:
    bool stopped = false;
};

class Listener : public Ref {
public:
    bool init() { return true; }

    void setEnabled(bool on) { enabled = on; }
    bool isEnabled() const { return enabled; }

private:
    bool enabled = true;
};

// Hears of fingers one at a time. It follows only those for which `onBegan` returned true.
class TouchListener : public Listener {
public:
    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    // The scene changed or the app left the foreground while the finger was down.
    std::function<void(const Touch&)> onCancelled;
    // The fingers that it follows are hidden from the listeners after it.
    bool swallows = false;
};

// Follows every finger that no listener before it has swallowed, and hears of those that changed all at once.
class MultiTouchListener : public Listener {
public:
    using Handler = std::function<void(std::span<const Touch>)>;

    Handler onBegan;
    Handler onMoved;
    Handler onEnded;
};

class KeyListener : public Listener {
public:
    using Handler = std::function<void(KeyCode, KeyEvent&)>;

    Handler onPressed;
    Handler onReleased;
};

// Hears the custom events of one name, also during a fade and while its scene is covered by another.
class CustomListener : public Listener {
public:
    bool init(std::string name, std::function<void()> handler) {
        eventName = std::move(name);
        onEvent = std::move(handler);
        return true;
    }

    std::string eventName;
    std::function<void()> onEvent;
};

}  // namespace engine
