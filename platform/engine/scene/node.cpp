/*
 * Keeps the tree of nodes, carries life-cycle calls, placement and opacity down through it, and
 * looks nodes up by name or tag. Parents hold counted references to their children, while a child
 * points back with a plain pointer that has to be cleared whenever the two part. The children stay
 * sorted by z-order, which both insertion and drawing rely on. A node is entered before its
 * children, then told that the transition has finished, and exits before them; flags keep a
 * repeated call from running a hook twice.
 */
#include "platform/engine/scene/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/render/canvas.h"
#include "platform/engine/scene/missing.h"

namespace engine {
namespace {

uint64_t updatesScheduled = 0;

// Breadth first, so that a child wins over a grandchild of the same name.
Node* findNearest(const Node& top, std::string_view name) {
    std::vector<const Node*> queue{&top};
    for (size_t next = 0; next < queue.size(); ++next) {
        for (const RefPtr<Node>& child : queue[next]->getChildren()) {
            if (child->getName() == name) return child.get();
            queue.push_back(child.get());
        }
    }
    return nullptr;
}

}  // namespace

// A child may outlive its parent through another reference, so its plain pointer back must not be
// left dangling.
Node::~Node() {
    for (const RefPtr<Node>& child : children) child->parent = nullptr;
}

void Node::addChild(Node* child) {
    if (child) addChild(child, child->zOrder, child->tag);
}

void Node::addChild(Node* child, int childZOrder, int childTag) {
    if (!child || child->parent) return;
    child->parent = this;
    child->zOrder = childZOrder;
    child->tag = childTag;
    insertChild(child);
    // A child added to a live tree catches up with it here. It is already linked and in the list,
    // so its hooks can reach the parent.
    if (running) child->enter();
    if (transitionFinished) child->finishTransition();
}

void Node::insertChild(RefPtr<Node> child) {
    // The first place after all children of the same or a lower z-order: into -1, 0, 0, 1 a new 0
    // goes at index 3, in front of the older zeros.
    auto place = std::partition_point(children.begin(), children.end(),
                                      [&child](const RefPtr<Node>& other) { return other->zOrder <= child->zOrder; });
    children.insert(place, std::move(child));
}

void Node::removeFromParent() {
    if (!parent) return;
    retain();
    autorelease();
    // Exiting comes before unlinking, so `onExit` can still reach the parent.
    exit();
    stopTree();
    // `onExit` may have removed the node already.
    if (parent) std::erase(std::exchange(parent, nullptr)->children, RefPtr{this});
}

void Node::setZOrder(int newZOrder) {
    if (std::exchange(zOrder, newZOrder) == newZOrder || !parent) return;
    // Holds the node while it is in no list. Reinserting it also puts it after the siblings that
    // already have the new z-order.
    RefPtr self{this};
    std::erase(parent->children, self);
    parent->insertChild(self);
}

Node* Node::getChildByTag(int childTag) const {
    for (const RefPtr<Node>& child : children)
        if (child->tag == childTag) return child.get();
    return nullptr;
}

Node* Node::findNode(std::string_view path) const {
    const size_t slash = path.find('/');
    Node* found = findNearest(*this, path.substr(0, slash));
    // For "a/b/c" this finds "a" and asks it for "b/c". Only the nearest "a" is tried; if it has
    // no such node below it, the result is null.
    return found && slash != std::string_view::npos ? found->findNode(path.substr(slash + 1)) : found;
}

void Node::adoptBlank(Node& blank, std::string_view path) {
    // The lookup has to run before the blank is added, or a missing plain name would find the
    // blank and be reported as one of another type.
    reportMissing("the node \"" + describePath() + "/" + std::string{path} +
                  (findNode(path) ? "\" is of another type" : "\" is missing"));
    blank.setName(std::string{path});
    blank.setVisible(false);
    addChild(&blank);
}

std::string Node::describePath() const {
    const std::string above = parent ? parent->describePath() : "";
    return above.empty() || name.empty() ? above + name : above + "/" + name;
}

bool Node::isShown() const { return visible && (!parent || parent->isShown()); }

Transform Node::transformToParent() const {
    const double angle = rotation * (std::numbers::pi / 180);
    const auto sine = static_cast<float>(std::sin(angle));
    const auto cosine = static_cast<float>(std::cos(angle));
    Transform result{Point{cosine, -sine} * scale.x, Point{sine, cosine} * scale.y, position};
    // Until here the origin is the position, where the anchor belongs; now it becomes the bottom
    // left corner. Unscaled and unturned, a 100 x 40 node anchored at (0.5, 0.5) and placed at
    // (200, 100) gets the origin (150, 80).
    result.origin = result.apply({-anchor.x * size.width, -anchor.y * size.height});
    return result;
}

Transform Node::transformToView() const {
    return parent ? parent->transformToView() * transformToParent() : transformToParent();
}

Point Node::toView(Point local) const { return transformToView().apply(local); }

Point Node::fromView(Point location) const {
    const std::optional<Transform> inverse = transformToView().inverse();
    // A node scaled to 0 has no inverse, and then the answer is a point infinitely far away rather
    // than one that might seem to be inside.
    return inverse ? inverse->apply(location) : Point{-INFINITY, -INFINITY};
}

void Node::scheduleUpdate() {
    // Asking again while scheduled keeps the node's place; asking after `unscheduleUpdate` gives
    // it a new one, behind the others.
    if (updateOrder == 0) updateOrder = ++updatesScheduled;
}

void Node::scheduleOnce(float seconds, std::function<void()> function) {
    runAction(Sequence().wait(seconds).call(std::move(function)));
}

void Node::runAction(Action action) {
    if (action) actions.push_back(std::make_shared<Action>(std::move(action)));
}

void Node::stopAllActions() { actions.clear(); }

void Node::advanceActions(float dt) {
    // An action may start and stop others, itself included.
    for (const std::shared_ptr<Action>& action : std::vector{actions}) {
        // The loop walks a copy, so the live list tells whether an earlier action has stopped this
        // one. Actions started meanwhile first run at the next call, and the copy keeps an action
        // alive while it removes itself.
        const bool stopped = std::find(actions.begin(), actions.end(), action) == actions.end();
        if (!stopped && running && !(*action)(*this, dt)) std::erase(actions, action);
    }
}

void Node::stopTree() {
    unscheduleUpdate();
    stopAllActions();
    tellChildren(&Node::stopTree);
}

void Node::addListener(Listener* listener) {
    if (listener && std::find(listeners.begin(), listeners.end(), RefPtr{listener}) == listeners.end())
        listeners.emplace_back(listener);
}

void Node::removeListener(Listener* listener) { std::erase(listeners, RefPtr{listener}); }

void Node::enter() {
    if (std::exchange(running, true)) return;
    onEnter();
    // `onEnter` may have removed the node, and then its children must not be entered.
    if (running) tellChildren(&Node::enter);
}

void Node::finishTransition() {
    if (!running || std::exchange(transitionFinished, true)) return;
    onTransitionFinished();
    tellChildren(&Node::finishTransition);
}

void Node::exit() {
    if (!std::exchange(running, false)) return;
    // Cleared so that a scene which is covered and later shown again hears of its next transition
    // too.
    transitionFinished = false;
    onExit();
    tellChildren(&Node::exit);
}

// Works on a copy of the list and skips a child that a sibling's hook has taken away. One added
// meanwhile is not in the copy, but `addChild` brings it up to date itself.
void Node::tellChildren(void (Node::*tell)()) {
    // The hooks may add and remove children.
    for (const RefPtr<Node>& child : std::vector{children})
        if (child->parent == this) (*child.*tell)();
}

void Node::drawTree(Canvas& canvas, const Transform& parentToCanvas, uint8_t parentOpacity) {
    const auto shownOpacity = static_cast<uint8_t>(opacity * parentOpacity / OPAQUE);
    if (!visible || shownOpacity == 0) return;

    const Transform toCanvas = parentToCanvas * transformToParent();
    // Turns the unit square, whose y runs downward, into the node's rectangle, whose y runs
    // upward: (0, 0) becomes (0, height) and (1, 1) becomes (width, 0).
    const Transform placement = toCanvas * Transform{{size.width, 0}, {0, -size.height}, {0, size.height}};
    // Clipping applies to the children alone; the node draws itself on the canvas it was given.
    Canvas inner = clipsChildren() ? canvas.clippedTo(placement) : canvas;

    auto child = children.begin();
    for (; child != children.end() && (*child)->zOrder < 0; ++child) (*child)->drawTree(inner, toCanvas, shownOpacity);
    draw(canvas, placement, shownOpacity);
    for (; child != children.end(); ++child) (*child)->drawTree(inner, toCanvas, shownOpacity);
}

}  // namespace engine
