/*
 * Holds the scenes and an overlay, and leads from one scene to the next through black. Replacing,
 * pushing and popping only queue a change; `applyChanges` carries them out in order, but waits
 * while a scene is fading out. `advanceFade` ends the fade, lets the old scene exit and tells the
 * new one that its transition is over. The overlay is entered once and drawn last, so no fade
 * darkens it.
 */
#include "platform/engine/scene/scene_stack.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/app/runtime.h"
#include "platform/engine/render/canvas.h"

namespace engine {

SceneStack::SceneStack() : overlay(create<Node>()) {
    overlay->enter();
    overlay->finishTransition();
}

void SceneStack::replace(Scene* scene, float fadeSeconds) {
    if (!scene) return;
    Change change{Change::Kind::REPLACE, scene, fadeSeconds};
    // Of several replacements queued in a row only the last takes place, so the scenes between are
    // never entered.
    if (!changes.empty() && changes.back().kind == Change::Kind::REPLACE)
        std::swap(changes.back(), change);
    else
        changes.push_back(std::move(change));
}

void SceneStack::push(Scene* scene) {
    if (scene) changes.push_back({Change::Kind::PUSH, scene});
}

void SceneStack::pop() { changes.push_back({Change::Kind::POP, nullptr}); }

std::vector<Node*> SceneStack::getRoots() const {
    std::vector<Node*> roots{overlay.get()};
    for (const Change& change : changes)
        if (change.scene) roots.push_back(change.scene.get());
    for (auto scene = stack.rbegin(); scene != stack.rend(); ++scene) roots.push_back(scene->get());
    if (outgoing) roots.push_back(outgoing.get());
    return roots;
}

void SceneStack::advanceFade(float dt) {
    if (!outgoing) return;
    fadeElapsed += dt;
    if (!hasElapsed(fadeElapsed, fadeLength)) return;
    letOutgoingGo();
    stack.back()->finishTransition();
}

void SceneStack::applyChanges() {
    while (!outgoing && !changes.empty()) {
        const Change change = std::move(changes.front());
        changes.pop_front();
        apply(change);
    }
}

void SceneStack::apply(const Change& change) {
    outgoing = getRunningScene();
    // A pushed scene leaves the old one in the stack beneath it, to be entered again when it comes
    // back to the top.
    if (outgoing && change.kind != Change::Kind::PUSH) stack.pop_back();
    if (change.scene) stack.push_back(change.scene);

    fadeLength = change.fadeSeconds;
    fadeElapsed = 0;
    // Without a fade the old scene exits before the new one enters; with one, both run until the
    // fade ends.
    if (fadeLength <= 0) letOutgoingGo();

    if (stack.empty()) return frameLoop().endApplication();
    stack.back()->enter();
    if (!outgoing) stack.back()->finishTransition();
}

void SceneStack::letOutgoingGo() {
    if (const RefPtr<Scene> left = std::move(outgoing)) left->exit();
}

void SceneStack::draw(Canvas& canvas, const Transform& viewToCanvas) {
    // In a fade of 1 s, the old scene is half black at 0.25 s, the picture is all black at 0.5 s,
    // when the scenes change over, and the new one is half black at 0.75 s.
    const double progress = outgoing ? std::min(fadeElapsed / fadeLength, 1.0) : 1;
    if (Scene* shown = progress < 0.5 ? outgoing.get() : getRunningScene())
        shown->drawTree(canvas, viewToCanvas, OPAQUE);
    if (outgoing) canvas.fill(toPixel(BLACK, static_cast<uint8_t>(OPAQUE * (1 - std::abs(2 * progress - 1)))));
    overlay->drawTree(canvas, viewToCanvas, OPAQUE);
}

void SceneStack::clear() {
    letOutgoingGo();
    // The scenes further down exited when they were covered, so only the top one is left to exit.
    if (Scene* running = getRunningScene()) running->exit();
    // The scenes' destructors find the stack empty already.
    const auto covered = std::exchange(stack, {});
    const auto waiting = std::exchange(changes, {});
}

}  // namespace engine
