/*
 * Checks who hears touches, keys and custom events, and in what order. Listeners made by touches()
 * and keys() write their name to heard, and the tests compare that list after driving the screen.
 * Listeners are attached to nodes, where drawing order decides, or to input() with a fixed
 * priority, which comes before all nodes if negative and after them if positive. Whoever takes a
 * finger when it goes down hears the rest of that finger's events.
 */
#include <gmock/gmock.h>

#include "tests/support/screen_test.h"

namespace engine {
namespace {

using testing::ElementsAre;

class Dispatch : public ScreenTest {
protected:
    // Quits while heard still exists, since the handlers hold this and write to it.
    ~Dispatch() override { quit(); }

    Node* addNode(Node& parent, int zOrder, Listener* listener) {
        Node* node = create<Node>();
        node->addListener(listener);
        parent.addChild(node, zOrder);
        return node;
    }

    TouchListener* touches(const std::string& name, std::function<bool(const Touch&)> takes, bool swallows = false) {
        auto* listener = create<TouchListener>();
        listener->swallows = swallows;
        // The answer decides whether the listener takes the finger; one that refuses hears neither
        // its moves nor its end.
        listener->onBegan = [this, name, takes](const Touch& touch) {
            heard.push_back(name);
            return takes(touch);
        };
        listener->onMoved = [this, name](const Touch&) { heard.push_back(name + " moved"); };
        listener->onEnded = [this, name](const Touch&) { heard.push_back(name + " ended"); };
        listener->onCancelled = [this, name](const Touch&) { heard.push_back(name + " cancelled"); };
        return listener;
    }

    KeyListener* keys(const std::string& name, bool stops = false) {
        auto* listener = create<KeyListener>();
        listener->onReleased = [this, name, stops](KeyCode key, KeyEvent& event) {
            heard.push_back(name + ' ' + std::to_string(static_cast<int>(key)));
            if (stops) event.stop();
        };
        return listener;
    }

    // Empties the list, so the next check sees only what came after this one.
    std::vector<std::string> takeHeard() { return std::exchange(heard, {}); }

    static bool all(const Touch&) { return true; }
    static bool none(const Touch&) { return false; }

    std::vector<std::string> heard;
    Scene& scene = launchBlank();
};

TEST_F(Dispatch, GoesFromTheFrontToTheBackBetweenTheFixedPriorities) {
    input().addListener(touches("late", none), 9999);
    input().addListener(touches("positive", none), 1);
    input().addListener(touches("negative", none), -1);
    scene.addListener(touches("scene", none));
    Node* raised = addNode(scene, 0, touches("raised", none));
    Node* older = addNode(scene, 5, touches("older", none));
    // Hidden nodes still hear touches. Of two nodes with equal z order, the one added later is in
    // front.
    addNode(scene, 5, touches("newer", none))->setVisible(false);
    addNode(*older, 99, touches("child", none));
    // A negative z order puts a child behind its parent, so it hears the touch after older does,
    // whereas child hears it before.
    addNode(*older, -1, touches("behind", none));
    addNode(scenes().getOverlay(), 0, touches("overlay", none));
    // Changing the order after adding must count: raised moves from 0 to 6 and passes both nodes
    // at 5.
    raised->setZOrder(6);

    driver->tapAt({1, 1});
    EXPECT_THAT(heard, ElementsAre("negative", "overlay", "raised", "newer", "child", "older", "behind", "scene",
                                   "positive", "late"));
}

TEST_F(Dispatch, SwallowsOnlyTheFingersThatAListenerTakes) {
    auto* steering = create<MultiTouchListener>();
    steering->onBegan = steering->onMoved = steering->onEnded = [this](std::span<const Touch> fingers) {
        for (const Touch& finger : fingers) heard.push_back("finger " + std::to_string(finger.id));
    };
    input().addListener(steering, 9999);
    addNode(scene, 0,
            touches(
                "left", [](const Touch& touch) { return touch.location.x < 100; }, true));

    const Touch fingers[]{{1, {50, 0}}, {2, {500, 0}}};
    input().sendTouches(TouchPhase::BEGAN, fingers);
    // left is asked about both fingers but takes only the one at x = 50. It swallows that one, so
    // the steering is told of finger 2 alone.
    EXPECT_THAT(takeHeard(), ElementsAre("left", "left", "finger 2"));

    // What is opened later does not take over the fingers that are down.
    addNode(scene, 1, touches("dialog", all, true));
    driver->touchMove({600, 0}, 1);
    driver->touchUp({10, 0}, 2);
    driver->touchUp({600, 0}, 1);
    driver->touchMove({0, 0}, 1);
    // Fingers stay with whoever took them, wherever they go: finger 1 is still left's at x = 600,
    // and finger 2 is still the steering's at x = 10. The last move comes after finger 1 was
    // lifted and reaches nobody.
    EXPECT_THAT(heard, ElementsAre("left moved", "finger 2", "left ended"));
}

TEST_F(Dispatch, AHandlerMayRemoveListenersAndNodes) {
    TouchListener* fixed = touches("fixed", all);
    input().addListener(fixed, 1);
    scene.addListener(touches("scene", all));
    Node* other = addNode(scene, 0, touches("other", all));
    // Declared before the handler is made, because the handler refers to it by reference.
    Node* self = nullptr;
    self = addNode(scene, 1, touches("self", [&](const Touch&) {
                       input().removeListener(fixed);
                       other->removeFromParent();
                       // The handler removes the listener that it belongs to and goes on using its
                       // captures, so the listener has to live until the handler returns.
                       self->removeListener(self->getListeners()[0].get());
                       self->removeFromParent();
                       addNode(scene, -1, touches("added", all));
                       return true;
                   }));
    driver->step();

    driver->touchDown({1, 1});
    driver->step();
    driver->touchUp({1, 1});
    // Those removed during the touch hear nothing more, and added, which came during it, does not
    // join in. Only scene is left to hear the end.
    EXPECT_THAT(heard, ElementsAre("self", "scene", "scene ended"));
}

TEST_F(Dispatch, AKeyGoesOnUntilItIsStopped) {
    scene.addListener(keys("scene"));
    KeyListener* dialog = keys("dialog", true);
    addNode(scene, 1, dialog);
    addNode(scene, 2, keys("top"));
    driver->pressBack();
    // 6 is the number of the key that pressBack() sends. The dialog stops it, so the scene behind
    // does not hear it.
    EXPECT_THAT(takeHeard(), ElementsAre("top 6", "dialog 6"));

    // A disabled listener neither hears the key nor stops it.
    dialog->setEnabled(false);
    driver->pressBack();
    EXPECT_THAT(heard, ElementsAre("top 6", "scene 6"));
}

TEST_F(Dispatch, OnlyCustomEventsArriveDuringAFade) {
    scene.addListener(touches("old", all));
    input().addListener(keys("fixed"), 1);
    driver->touchDown({1, 1});

    auto* next = create<Scene>();
    next->addListener(touches("new", all));
    next->addListener(create<CustomListener>("news", [this] { heard.push_back("news"); }));
    scenes().replace(next, 0.4f);
    driver->pressBack();
    // Replacing the scene cancels the finger that is down. The key is dropped even for fixed,
    // which belongs to no scene.
    EXPECT_THAT(takeHeard(), ElementsAre("old", "old cancelled"));

    // The fade of 0.4 seconds is nearly over but still blocks input.
    driver->step(22);
    driver->tapAt({1, 1});
    input().sendCustomEvent("news");
    // The name has to match, so the listener for "news" does not hear this one.
    input().sendCustomEvent("gossip");
    driver->pressBack();
    EXPECT_THAT(takeHeard(), ElementsAre("news"));

    driver->tapAt({1, 1});
    driver->pressBack();
    // Once the fade has ended, touches reach the new scene and keys the fixed listener again.
    EXPECT_THAT(heard, ElementsAre("new", "new ended", "fixed 6"));
}

TEST_F(Dispatch, TheBackgroundCancelsFingersAndDropsInput) {
    scene.addListener(touches("scene", all));
    scene.addListener(keys("scene"));
    driver->touchDown({1, 1});
    driver->goToBackground();
    driver->tapAt({1, 1});
    driver->pressBack();
    driver->returnToForeground();
    driver->touchUp({1, 1});
    // Going to the background cancels the finger, so lifting it after the return is not heard as
    // an end. The tap and the key in between are dropped, not kept for later.
    EXPECT_THAT(heard, ElementsAre("scene", "scene cancelled"));
}

}  // namespace
}  // namespace engine
