/*
 * Each event gets a list of receivers that is settled before any handler runs, and every receiver
 * is checked again just before its turn, since an earlier handler may have removed or disabled it.
 * A beginning touch is offered down the list, and what a listener takes is kept as a claim. Later
 * phases skip the tree and go only to the claims that hold the finger, wherever it has moved.
 * Those claims are updated before the handlers are called, so a handler may call back into this
 * class.
 */
#include "platform/engine/input/input.h"

#include <algorithm>

#include "platform/engine/scene/scene_stack.h"

namespace engine {
namespace {

// Takes a copy, because a handler may replace itself.
template <class Handler, class... Args>
void callIfSet(Handler handler, Args&&... args) {
    if (handler) handler(std::forward<Args>(args)...);
}

// The reverse of the order of drawing.
template <class Visit>
void visitFrontToBack(Node& node, Visit& visit) {
    const auto& children = node.getChildren();
    auto child = children.rbegin();
    // Relies on children being sorted by rising z-order, as the first negative one ends the loop.
    // Children at -1, 0 and 2 are visited as 2, 0, the node itself, then -1.
    for (; child != children.rend() && (*child)->getZOrder() >= 0; ++child) visitFrontToBack(**child, visit);
    visit(node);
    for (; child != children.rend(); ++child) visitFrontToBack(**child, visit);
}

bool hasFinger(std::span<const Touch> touches, int id) {
    return std::any_of(touches.begin(), touches.end(), [id](const Touch& touch) { return touch.id == id; });
}

// Returns the touches that the listener follows, and takes those that it swallows out of `touches`.
std::vector<Touch> offer(Listener& listener, std::vector<Touch>& touches) {
    if (auto* multi = dynamic_cast<MultiTouchListener*>(&listener)) {
        // Follows every touch still on offer, whether or not onBegan is set, and swallows none.
        callIfSet(multi->onBegan, touches);
        return touches;
    }
    std::vector<Touch> taken;
    if (auto* single = dynamic_cast<TouchListener*>(&listener); single && single->onBegan) {
        // The handler's answer, finger by finger, decides what is taken. Without onBegan nothing
        // is taken, so the listener hears no later phase either. copy_if holds its own copy of the
        // handler, which may therefore replace itself here too.
        std::copy_if(touches.begin(), touches.end(), std::back_inserter(taken), single->onBegan);
        if (single->swallows) std::erase_if(touches, [&](const Touch& touch) { return hasFinger(taken, touch.id); });
    }
    return taken;
}

// A single-touch listener gets one call per finger, a multi-touch listener one call with all its
// fingers and none for a cancellation.
void deliver(Listener& listener, TouchPhase phase, std::span<const Touch> touches) {
    const bool moved = phase == TouchPhase::MOVED;
    const bool cancelled = phase == TouchPhase::CANCELLED;
    if (auto* single = dynamic_cast<TouchListener*>(&listener)) {
        for (const Touch& touch : touches)
            callIfSet(moved ? single->onMoved : cancelled ? single->onCancelled : single->onEnded, touch);
    } else if (auto* multi = dynamic_cast<MultiTouchListener*>(&listener); multi && !cancelled) {
        callIfSet(moved ? multi->onMoved : multi->onEnded, touches);
    }
}

}  // namespace

void Input::addListener(Listener* listener, int priority) {
    // A listener that already has a fixed priority keeps it; adding it again does not move it.
    if (listener && !isRegistered({listener, nullptr})) fixedListeners.emplace(priority, listener);
}

void Input::removeListener(Listener* listener) {
    std::erase_if(fixedListeners, [listener](const auto& entry) { return entry.second.get() == listener; });
}

void Input::sendCustomEvent(std::string_view name) {
    for (const Receiver& receiver : receiversBelow(scenes.getRoots())) {
        auto* listener = dynamic_cast<CustomListener*>(receiver.listener.get());
        // Whether the node is running is not asked, unlike for touches and keys.
        if (listener && listener->eventName == name && listener->isEnabled() && isRegistered(receiver))
            callIfSet(listener->onEvent);
    }
}

void Input::sendTouches(TouchPhase phase, std::span<const Touch> touches) {
    if (scenes.isChanging()) return;
    if (phase == TouchPhase::BEGAN) {
        // A finger that comes down twice was lifted without our hearing of it.
        followTouches(TouchPhase::CANCELLED, touches);
        beginTouches({touches.begin(), touches.end()});
    } else {
        followTouches(phase, touches);
    }
}

void Input::sendKey(KeyCode key, bool pressed) {
    if (scenes.isChanging()) return;
    // One event is shared by all the listeners, so that stopping it in one handler ends the round
    // for those behind.
    KeyEvent event;
    for (const Receiver& receiver : receiversOnScreen()) {
        auto* listener = dynamic_cast<KeyListener*>(receiver.listener.get());
        if (!listener || !isListening(receiver)) continue;
        callIfSet(pressed ? listener->onPressed : listener->onReleased, key, event);
        if (event.isStopped()) return;
    }
}

void Input::cancelTouches() {
    // The claims are emptied before the first handler runs, so one that cancels again finds
    // nothing left to cancel.
    for (const Claim& claim : std::exchange(claims, {}))
        if (isListening(claim.receiver)) deliver(*claim.receiver.listener, TouchPhase::CANCELLED, claim.touches);
}

// Handlers change the tree, so the order is settled before the first of them runs, and the nodes are kept alive.
std::vector<Input::Receiver> Input::receiversBelow(std::span<Node* const> roots) const {
    std::vector<Receiver> receivers;
    auto addNode = [&receivers](Node& node) {
        for (const RefPtr<Listener>& listener : node.getListeners()) receivers.push_back({listener, &node});
    };
    auto fixed = fixedListeners.begin();
    // The same iterator serves both loops over the sorted map: with priorities -5, 0 and 3, this
    // one takes -5 and the last one 0 and 3, after the nodes. Equal priorities keep the order in
    // which they were added.
    for (; fixed != fixedListeners.end() && fixed->first < 0; ++fixed) receivers.push_back({fixed->second, nullptr});
    for (Node* root : roots)
        if (root) visitFrontToBack(*root, addNode);
    for (; fixed != fixedListeners.end(); ++fixed) receivers.push_back({fixed->second, nullptr});
    return receivers;
}

std::vector<Input::Receiver> Input::receiversOnScreen() const {
    Node* const roots[]{&scenes.getOverlay(), scenes.getRunningScene()};
    return receiversBelow(roots);
}

bool Input::isRegistered(const Receiver& receiver) const {
    if (!receiver.node) {
        return std::any_of(fixedListeners.begin(), fixedListeners.end(),
                           [&receiver](const auto& entry) { return entry.second == receiver.listener; });
    }
    const auto& listeners = receiver.node->getListeners();
    return std::find(listeners.begin(), listeners.end(), receiver.listener) != listeners.end();
}

bool Input::isListening(const Receiver& receiver) const {
    return receiver.listener->isEnabled() && isRegistered(receiver) && (!receiver.node || receiver.node->isRunning());
}

void Input::beginTouches(std::vector<Touch> touches) {
    for (const Receiver& receiver : receiversOnScreen()) {
        // Swallowed touches leave the vector, so once all are gone the listeners further back are
        // not asked.
        if (touches.empty()) return;
        if (!isListening(receiver)) continue;
        if (std::vector<Touch> taken = offer(*receiver.listener, touches); !taken.empty())
            claims.push_back({receiver, std::move(taken)});
    }
}

void Input::followTouches(TouchPhase phase, std::span<const Touch> touches) {
    std::vector<Claim> due;
    for (Claim& claim : claims) {
        std::vector<Touch> followed;
        std::copy_if(touches.begin(), touches.end(), std::back_inserter(followed),
                     [&claim](const Touch& touch) { return hasFinger(claim.touches, touch.id); });
        // Claims without any of these fingers are left as they are.
        if (followed.empty()) continue;

        // With fingers 1 and 2 claimed, an end of 1 leaves 2. A move of 1 takes out its old touch
        // and puts the new one back below, so that a later cancellation reports the last known
        // touch.
        std::erase_if(claim.touches, [&followed](const Touch& touch) { return hasFinger(followed, touch.id); });
        if (phase == TouchPhase::MOVED) claim.touches.insert(claim.touches.end(), followed.begin(), followed.end());
        due.push_back({claim.receiver, std::move(followed)});
    }
    // Must come before the handlers, so that a finger that has ended is no longer claimed while
    // they run.
    std::erase_if(claims, [](const Claim& claim) { return claim.touches.empty(); });

    // Walks its own copies, since a handler may change the claims meanwhile.
    for (const Claim& claim : due)
        if (isListening(claim.receiver)) deliver(*claim.receiver.listener, phase, claim.touches);
}

}  // namespace engine
