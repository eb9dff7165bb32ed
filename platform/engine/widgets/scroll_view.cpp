/*
 * Turns touches and frame updates into the vertical position of one content node. Touch callbacks
 * move the content at once and add up the finger's travel; update makes a velocity of that travel
 * while the finger is down, and afterwards lets it run out. Both paths move the content through
 * scrollBy, which holds it to the ends when bouncing is off. The bar is placed after that, from
 * the resulting position.
 */
#include "platform/engine/widgets/scroll_view.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Past an end the content follows the finger only by this fraction.
constexpr float PULL_RESISTANCE = 0.5f;
// The rates, per second, at which a fling dies down within and past the ends, and at which the content springs back.
constexpr float FRICTION = 3;
constexpr float OVERSHOOT_FRICTION = 30;
constexpr float SPRING = 12;
// Slower or nearer than this, the content is at rest.
constexpr float RESTING_VELOCITY = 5;
constexpr float RESTING_DISTANCE = 0.5f;

constexpr float SHORTEST_BAR = 24;
constexpr uint8_t BAR_OPACITY = 160;

}  // namespace

bool ScrollView::init(Size viewSize, float contentHeight) {
    setSize(viewSize);
    content = create<Node>();
    content->setSize({viewSize.width, contentHeight});
    content->setPosition({0, topOffset()});
    addChild(content);

    auto* listener = create<TouchListener>();
    listener->swallows = true;
    listener->onBegan = [this](const Touch& touch) { return grab(touch); };
    listener->onMoved = [this](const Touch& touch) { drag(touch); };
    // The velocity is kept on release, so the next update carries it on as a fling.
    listener->onEnded = listener->onCancelled = [this](const Touch&) { held = false; };
    addListener(listener);
    scheduleUpdate();
    return true;
}

void ScrollView::setScrollBar(float width, Point inset, Color barColor) {
    if (bar) bar->removeFromParent();
    bar = create<ColorLayer>(barColor, BAR_OPACITY);
    bar->setSize({width, 0});
    barInset = inset;
    addChild(bar, 1);
    placeBar();
}

void ScrollView::update(float dt) {
    // Averaging evens out jerky input: from rest, 10 units in 0.02 s give 250, not 500, and a
    // finger held still halves the velocity each frame.
    if (held && dt > 0)
        velocity = (velocity + std::exchange(draggedThisFrame, 0.0f) / dt) / 2;
    else
        coast(dt);
    placeBar();
}

bool ScrollView::grab(const Touch& touch) {
    if (held || !isShown() || !contains(touch.location)) return false;
    held = true;
    fingerY = fromView(touch.location).y;
    draggedThisFrame = 0;
    velocity = 0;
    return true;
}

void ScrollView::drag(const Touch& touch) {
    const float y = fromView(touch.location).y;
    const float distance = y - std::exchange(fingerY, y);
    draggedThisFrame += distance;
    scrollBy(overshoot() == 0 ? distance : distance * PULL_RESISTANCE);
}

void ScrollView::coast(float dt) {
    velocity *= std::exp(-(overshoot() == 0 ? FRICTION : OVERSHOOT_FRICTION) * dt);
    if (std::abs(velocity) < RESTING_VELOCITY) velocity = 0;
    scrollBy(velocity * dt);

    const float past = overshoot();
    // The exponential share makes the spring independent of the frame rate. It alone would never
    // quite arrive, hence the final jump.
    scrollBy(std::abs(past) < RESTING_DISTANCE ? -past : -past * (1 - std::exp(-SPRING * dt)));
}

float ScrollView::topOffset() const { return getSize().height - content->getSize().height; }

// How far the content is past an end: below 0 at the top, above 0 at the bottom.
float ScrollView::overshoot() const {
    const float y = content->getPosition().y;
    // For content shorter than the view both bounds coincide, which pins it to the top: view 400
    // and content 300 give 100 and 100.
    return y - std::clamp(y, topOffset(), std::max(topOffset(), 0.0f));
}

void ScrollView::scrollBy(float distance) {
    content->setPosition(content->getPosition() + Point{0, distance});
    if (!bounces) content->setPosition(content->getPosition() - Point{0, overshoot()});
}

void ScrollView::placeBar() {
    if (!bar) return;
    bar->setVisible(topOffset() < 0);
    if (!bar->isVisible()) return;

    const float track = getSize().height - 2 * barInset.y;
    const float length = std::max(track * getSize().height / content->getSize().height, SHORTEST_BAR);
    // The division is sound because topOffset() is below 0 here. With view 400 and content 1600, y
    // runs from -1200 (1, bar at the top) to 0 (bar at the bottom).
    const float heightOnTrack = std::clamp(content->getPosition().y / topOffset(), 0.0f, 1.0f);
    bar->setSize({bar->getSize().width, length});
    bar->setPosition(
        {getSize().width - barInset.x - bar->getSize().width, barInset.y + (track - length) * heightOnTrack});
}

}  // namespace engine
