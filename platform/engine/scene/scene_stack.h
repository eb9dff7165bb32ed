// The running scene, those that it covers, and the changes between them. Main thread only.
//
// A change takes effect at the end of the frame, or once the fade under way has ended. In a fade both scenes run: the
// new one is entered at the start, the picture passes through black, and the old one is left and freed at the end.
#pragma once

#include <deque>
#include <vector>

#include "platform/engine/scene/layer.h"

namespace engine {

class SceneStack {
public:
    SceneStack();

    // A null scene, as a failed `create` gives, is ignored. Of two replacements in a row only the second takes place.
    void run(Scene* first) { replace(first); }
    void replace(Scene* scene, float fadeSeconds = 0);
    // The covered scene is left, and entered again when it is uncovered; its updates and timers wait meanwhile.
    void push(Scene* scene);
    // Popping the last scene ends the application.
    void pop();

    // The top of the stack, which during a fade is the scene coming in. Null before the first.
    Scene* getRunningScene() const { return stack.empty() ? nullptr : stack.back().get(); }
    // A fade is under way, or a change waits for the end of the frame.
    bool isChanging() const { return outgoing || !changes.empty(); }

    // For what the platform shows over the game, such as an advertisement. It always runs, is drawn above every scene
    // and hears touches and keys first. Its children are placed in the view's coordinates.
    Node& getOverlay() const { return *overlay; }

    // For the rest of the engine: the overlay and every scene held, whether it runs or not.
    std::vector<Node*> getRoots() const;
    void advanceFade(float dt);
    void applyChanges();
    void draw(Canvas& canvas, const Transform& viewToCanvas);
    // Leaves and lets go of every scene.
    void clear();

private:
    struct Change {
        enum class Kind { REPLACE, PUSH, POP } kind;
        RefPtr<Scene> scene;
        float fadeSeconds = 0;
    };

    void apply(const Change& change);
    void letOutgoingGo();

    std::vector<RefPtr<Scene>> stack;
    std::deque<Change> changes;
    RefPtr<Node> overlay;
    RefPtr<Scene> outgoing;
    float fadeLength = 0;
    double fadeElapsed = 0;
};

}  // namespace engine
