// An element of the tree that makes up a screen. Main thread only.
//
// A node's own coordinates start at the bottom left corner of its rectangle, with y upward. Its position says where
// its anchor lies in its parent's coordinates; it is scaled and then turned about the anchor. Children are drawn by
// z-order and then in the order added, above their parent unless their z-order is negative.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/input/listener.h"
#include "platform/engine/render/geometry.h"
#include "platform/engine/scene/action.h"
#include "platform/engine/system/ref.h"

namespace engine {

class Canvas;

class Node : public Ref {
public:
    static constexpr int NO_TAG = -1;

    Node() = default;
    ~Node() override;

    // The creation hook, run by `create`. A subclass may hide it with an `init` that takes arguments.
    bool init() { return true; }

    // A null child, or one that has a parent already, is not added.
    void addChild(Node* child);
    void addChild(Node* child, int childZOrder, int childTag = NO_TAG);
    // Also stops the updates, timers and actions of the node and all below it. The parent's reference is given up only
    // at the end of the frame, so a handler may remove its own node and go on.
    void removeFromParent();
    Node* getParent() const { return parent; }
    const std::vector<RefPtr<Node>>& getChildren() const { return children; }
    Node* getChildByTag(int childTag) const;

    // The nearest node of that name below this one, or null; "a/b" is the nearest "b" below the nearest "a".
    template <class T = Node>
    T* find(std::string_view path) const {
        return dynamic_cast<T*>(findNode(path));
    }

    // As `find`, for a node that has to be there. If it is not, that is reported and a hidden blank takes its place.
    template <class T = Node>
    T& require(std::string_view path) {
        if (T* found = find<T>(path)) return *found;
        T* blank = create<T>();
        adoptBlank(*blank, path);
        return *blank;
    }

    void setName(std::string newName) { name = std::move(newName); }
    const std::string& getName() const { return name; }
    void setZOrder(int newZOrder);
    int getZOrder() const { return zOrder; }

    void setPosition(Point newPosition) { position = newPosition; }
    Point getPosition() const { return position; }
    // As fractions of the size. It starts at (0, 0), but at the centre for sprites, labels and buttons.
    void setAnchor(Point newAnchor) { anchor = newAnchor; }
    void setSize(Size newSize) { size = newSize; }
    Size getSize() const { return size; }
    void setScale(float both) { scale = {both, both}; }
    void setScale(float x, float y) { scale = {x, y}; }
    void setScaleX(float x) { scale.x = x; }
    Point getScale() const { return scale; }
    // In degrees, clockwise.
    void setRotation(float degrees) { rotation = degrees; }

    // Tints a picture, and is the colour of a label's text. It does not reach the children.
    void setColor(Color newColor) { color = newColor; }
    Color getColor() const { return color; }
    // It reaches the children, multiplied with their own.
    void setOpacity(uint8_t newOpacity) { opacity = newOpacity; }
    uint8_t getOpacity() const { return opacity; }
    void setVisible(bool on) { visible = on; }
    bool isVisible() const { return visible; }
    // Visible, and so is every node above it.
    bool isShown() const;

    // Between the node's own coordinates and the view's, in which touches are given.
    Point toView(Point local) const;
    Point fromView(Point location) const;
    bool contains(Point location) const { return size.contains(fromView(location)); }

    // A node runs from `onEnter` to `onExit`. Only then do its updates, timers, actions, touches and keys arrive.
    bool isRunning() const { return running; }

    // Has `update` called once a frame. Nodes are updated in the order in which they asked for it.
    void scheduleUpdate();
    void unscheduleUpdate() { updateOrder = 0; }
    // A one-shot timer.
    void scheduleOnce(float seconds, std::function<void()> function);
    void runAction(Action action);
    // Stops the timers too.
    void stopAllActions();

    // Registers with scene-graph priority: what is drawn in front hears first, whether it is visible or not.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);
    const std::vector<RefPtr<Listener>>& getListeners() const { return listeners; }

    // Draws the node and all below it. `parentToCanvas` maps its parent's coordinates to pixels.
    void drawTree(Canvas& canvas, const Transform& parentToCanvas, uint8_t parentOpacity);

protected:
    // None of these hooks needs to call the one that it overrides: the children are told in any case.
    virtual void onEnter() {}
    // The fade that brought the scene in has ended; at once after `onEnter` if there is none.
    virtual void onTransitionFinished() {}
    virtual void onExit() {}
    virtual void update(float /*dt*/) {}

    // Draws the node itself. `placement` maps the unit square, from the node's top left corner, to pixels.
    virtual void draw(Canvas& /*canvas*/, const Transform& /*placement*/, uint8_t /*shownOpacity*/) {}
    virtual bool clipsChildren() const { return false; }

private:
    friend class FrameLoop;
    friend class SceneStack;

    Node* findNode(std::string_view path) const;
    void adoptBlank(Node& blank, std::string_view path);
    std::string describePath() const;
    void insertChild(RefPtr<Node> child);
    Transform transformToParent() const;
    Transform transformToView() const;

    void enter();
    void finishTransition();
    void exit();
    void tellChildren(void (Node::*tell)());
    void stopTree();
    void advanceActions(float dt);

    Node* parent = nullptr;
    std::vector<RefPtr<Node>> children;
    std::vector<RefPtr<Listener>> listeners;
    std::vector<std::shared_ptr<Action>> actions;
    // 0 while no update is scheduled.
    uint64_t updateOrder = 0;

    std::string name;
    int tag = NO_TAG;
    int zOrder = 0;
    Point position;
    Point anchor;
    Size size;
    Point scale{1, 1};
    float rotation = 0;
    Color color = WHITE;
    uint8_t opacity = OPAQUE;
    bool visible = true;
    bool running = false;
    bool transitionFinished = false;
};

}  // namespace engine
