// A window onto taller content, which a finger drags and flings up and down. Main thread only.
#pragma once

#include "platform/engine/scene/layer.h"

namespace engine {

class ScrollView : public Node {
public:
    // It starts with the top of the content in view.
    bool init(Size viewSize, float contentHeight);

    // The inner container, as wide as the view. Its y runs from the view's height less its own (the top in view) to 0.
    Node& getContent() const { return *content; }

    // Lets the content be pulled past its ends, from where it springs back.
    void setBounceEnabled(bool on) { bounces = on; }
    // Shows a bar at the right edge, `inset` away from the corners.
    void setScrollBar(float width, Point inset, Color barColor);

protected:
    void update(float dt) override;
    bool clipsChildren() const override { return true; }

private:
    bool grab(const Touch& touch);
    void drag(const Touch& touch);
    void coast(float dt);
    float topOffset() const;
    float overshoot() const;
    void scrollBy(float distance);
    void placeBar();

    Node* content = nullptr;
    ColorLayer* bar = nullptr;
    Point barInset;
    bool bounces = false;
    bool held = false;
    float fingerY = 0;
    float draggedThisFrame = 0;
    // In design units a second.
    float velocity = 0;
};

}  // namespace engine
