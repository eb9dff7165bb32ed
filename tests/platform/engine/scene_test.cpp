/*
 * Steps the engine frame by frame and compares what nodes log about themselves with the exact
 * sequence expected. Each Witness writes its name and an event into a list owned by the fixture,
 * and after() empties that list, runs some frames and returns what was added. Scene changes,
 * updates, timers and queued work are thus checked for their order and for the frame they fall in,
 * at 60 frames a second.
 */
#include <gmock/gmock.h>

#include "platform/engine/scene/missing.h"
#include "platform/engine/system/main_thread.h"
#include "tests/support/screen_test.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Events = std::vector<std::string>;

// Writes down what happens to it.
class Witness : public Scene {
public:
    bool init(std::string witnessName, Events* events) {
        setName(std::move(witnessName));
        // The list is only borrowed and must outlive the node, whose destructor still writes to
        // it.
        log = events;
        return Scene::init();
    }
    ~Witness() override { note("freed"); }

    std::function<void()> afterUpdate;

private:
    void note(const char* event) { log->push_back(getName() + ' ' + event); }
    void onEnter() override { note("entered"); }
    void onTransitionFinished() override { note("settled"); }
    void onExit() override { note("left"); }
    void update(float) override {
        note("updated");
        if (afterUpdate) afterUpdate();
    }

    Events* log = nullptr;
};

class Scenes : public ScreenTest {
protected:
    // Quitting here, before the members are destroyed, lets nodes that are freed on the way out
    // still write to events.
    ~Scenes() override { quit(); }

    Witness* witness(const char* name) { return create<Witness>(name, &events); }
    Events after(int frames) {
        // Whatever was logged before the call is dropped, so an expectation covers only its own
        // frames.
        events.clear();
        driver->step(frames);
        return events;
    }

    Events events;
    Scene& blank = launchBlank();
};

TEST_F(Scenes, AReplacedSceneIsLeftAndFreedAtTheEndOfTheFrame) {
    Witness* first = witness("first");
    first->addChild(witness("child"));
    scenes().replace(first);
    EXPECT_THAT(after(1), ElementsAre("first entered", "child entered", "first settled", "child settled"));

    scenes().replace(witness("overtaken"));
    scenes().replace(witness("second"));
    scenes().replace(nullptr);
    // Of several requests in one frame the last real one wins, and a null is ignored. The
    // overtaken scene is freed without having been entered.
    EXPECT_THAT(after(1), ElementsAre("first left", "child left", "first freed", "child freed", "second entered",
                                      "second settled", "overtaken freed"));
}

TEST_F(Scenes, BothScenesRunThroughAFadeAndAFurtherChangeWaitsForIt) {
    Witness* old = witness("old");
    scenes().replace(old);
    driver->step();
    scenes().replace(witness("new"), 0.4f);
    EXPECT_THAT(after(1), ElementsAre("new entered"));

    scenes().push(witness("pushed"));
    // The fade lasts 0.4 * 60 = 24 frames: the one that entered the new scene and these 23. The
    // next frame settles it and carries out the waiting push.
    EXPECT_THAT(after(23), IsEmpty());
    // Scheduled only now, to show that the old scene still runs in the very last frame of the fade
    // without filling the log before.
    old->scheduleUpdate();
    EXPECT_THAT(after(1), ElementsAre("old updated", "old left", "old freed", "new settled", "new left",
                                      "pushed entered", "pushed settled"));
}

TEST_F(Scenes, ACoveredSceneWaitsAndPoppingTheLastEndsTheGame) {
    Witness* below = witness("below");
    scenes().replace(below);
    scenes().push(witness("above"));
    below->scheduleUpdate();
    driver->step();
    EXPECT_THAT(after(5), IsEmpty());

    scenes().pop();
    // The first frame brings the covered scene back and the second updates it, so its schedule
    // survived being covered.
    EXPECT_THAT(after(2), ElementsAre("above left", "above freed", "below entered", "below settled", "below updated"));
    EXPECT_FALSE(driver->hasEnded());
    scenes().pop();
    driver->step();
    EXPECT_TRUE(driver->hasEnded());
}

TEST_F(Scenes, UpdatesRunInTheOrderScheduledWhereverTheNodesAre) {
    Witness* parent = witness("parent");
    Witness* child = witness("child");
    Witness* last = witness("last");
    child->scheduleUpdate();
    parent->scheduleUpdate();
    last->scheduleUpdate();
    // Scheduling again neither adds a second update nor moves the child to the back.
    child->scheduleUpdate();
    blank.addChild(last, -1);
    blank.addChild(parent);
    parent->addChild(child);
    EXPECT_THAT(after(1), ElementsAre("child updated", "parent updated", "last updated"));

    // The child takes its own parent out in the middle of an update. It must stay alive until its
    // callback returns, and the updates still due for the other two must not run.
    child->afterUpdate = [&] {
        last->unscheduleUpdate();
        parent->removeFromParent();
        events.push_back(child->getName() + " goes on");
    };
    EXPECT_THAT(after(2), ElementsAre("child updated", "parent left", "child left", "child goes on", "parent freed",
                                      "child freed"));
}

TEST_F(Scenes, RemovalStopsUpdatesAndTimersForGood) {
    // This reference keeps the node alive while it is out of the tree; otherwise removal could
    // free it.
    const RefPtr<Witness> node = witness("node");
    blank.addChild(node.get());
    node->scheduleUpdate();
    node->scheduleOnce(0.1f, [this] { events.push_back("timer"); });
    node->removeFromParent();
    blank.addChild(node.get());
    EXPECT_THAT(after(20), IsEmpty());
}

TEST_F(Scenes, TimersAndSequencesKeepTimeInFrames) {
    // Three seconds are 180 frames: 1 + 1 + 17 + 1 + 159 pass before the timer's own. The waits
    // end at 0.02 and 0.32 seconds, which are frames 1.2 and 19.2, so the calls come in frames 2
    // and 20.
    blank.scheduleOnce(3.0f, [this] { events.push_back("timer"); });
    blank.runAction(Sequence().wait(0.02f).call([this] { events.push_back("first"); }).wait(0.3f).call([this] {
        events.push_back("second");
    }));
    EXPECT_THAT(after(1), IsEmpty());
    EXPECT_THAT(after(1), ElementsAre("first"));
    EXPECT_THAT(after(17), IsEmpty());
    EXPECT_THAT(after(1), ElementsAre("second"));
    EXPECT_THAT(after(159), IsEmpty());
    EXPECT_THAT(after(1), ElementsAre("timer"));
    EXPECT_THAT(after(200), IsEmpty());
}

TEST_F(Scenes, ARepeatedSequencePulsesUntilItIsStopped) {
    blank.runAction(Sequence().scaleTo(0.5f, 2).scaleTo(0.5f, 1).repeatForever());
    // This sequence takes no time, so repeating it until time is used up would hang the frame.
    blank.runAction(Sequence().call([] {}).repeatForever());
    for (float scale : {1.5f, 2.0f, 1.5f, 1.0f, 1.5f}) {
        driver->step(15);
        EXPECT_NEAR(blank.getScale().y, scale, 1e-3);
    }
    blank.stopAllActions();
    driver->step(15);
    // Stopping leaves the scale where it was, halfway through a step.
    EXPECT_NEAR(blank.getScale().y, 1.5, 1e-3);
}

TEST_F(Scenes, AStoppedLoopHoldsEverythingButTheExitRunsTheQueue) {
    Witness* node = witness("node");
    blank.addChild(node);
    node->scheduleUpdate();
    driver->step();
    driver->goToBackground();
    // Queued from within the queue, so the exit must also run work that is added while it empties
    // it, and before the nodes leave.
    runOnMainThread([this] { runOnMainThread([this] { events.push_back("queued"); }); });
    EXPECT_THAT(after(5), IsEmpty());
    quit();
    EXPECT_THAT(events, ElementsAre("queued", "node left", "node freed"));
}

TEST_F(Scenes, FindsTheNearestNodeAndStandsABlankInForAMissingOne) {
    Witness* panel = witness("panel");
    Witness* deep = witness("item");
    Witness* near = witness("item");
    panel->addChild(deep);
    blank.addChild(panel);
    blank.addChild(near, 0, 7);
    // The deeper item was added first, yet the direct child is found, so depth counts before
    // order.
    EXPECT_EQ(blank.find("item"), near);
    EXPECT_EQ(blank.find("panel/item"), deep);
    EXPECT_EQ(blank.getChildByTag(7), near);
    EXPECT_EQ(blank.find("item/panel"), nullptr);
    EXPECT_THAT(takeMissingReports(), IsEmpty());

    EXPECT_FALSE(panel->require("absent").isShown());
    panel->require<Layer>("item");
    EXPECT_THAT(takeMissingReports(), ElementsAre(HasSubstr("\"blank/panel/absent\" is missing"),
                                                  HasSubstr("\"blank/panel/item\" is of another type")));
}

}  // namespace
}  // namespace engine
