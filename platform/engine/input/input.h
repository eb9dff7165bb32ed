// Hands touches, keys and custom events to the listeners. Main thread only.
//
// The order is: fixed priorities below 0, the listeners of the overlay's and then the running scene's nodes from the
// front to the back, and the other fixed priorities. No touch or key arrives while the scene is changing.
#pragma once

#include <map>
#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/input/listener.h"
#include "platform/engine/scene/node.h"

namespace engine {

class SceneStack;

enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };

class Input {
public:
    explicit Input(SceneStack& stack) : scenes(stack) {}

    // Lower priorities come first. The listener stays until it is removed, whichever scene runs.
    void addListener(Listener* listener, int priority);
    void removeListener(Listener* listener);

    void sendCustomEvent(std::string_view name);

    // For the host.
    void sendTouches(TouchPhase phase, std::span<const Touch> touches);
    void sendKey(KeyCode key, bool pressed);
    // Cancels the fingers that are down; nobody hears of them again.
    void cancelTouches();

private:
    // A listener with the node on which it is registered, or with none at a fixed priority.
    struct Receiver {
        RefPtr<Listener> listener;
        RefPtr<Node> node;
    };
    struct Claim {
        Receiver receiver;
        std::vector<Touch> touches;
    };

    std::vector<Receiver> receiversBelow(std::span<Node* const> roots) const;
    std::vector<Receiver> receiversOnScreen() const;
    bool isRegistered(const Receiver& receiver) const;
    bool isListening(const Receiver& receiver) const;
    void beginTouches(std::vector<Touch> touches);
    void followTouches(TouchPhase phase, std::span<const Touch> touches);

    SceneStack& scenes;
    std::multimap<int, RefPtr<Listener>> fixedListeners;
    std::vector<Claim> claims;
};

}  // namespace engine
