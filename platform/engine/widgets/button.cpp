/*
 * Turns touches into clicks and shows the button's state through up to three sprites. `press`
 * takes hold of a finger, moves only change the highlight, and `lift` clicks if the hold lasted
 * and the finger is still on the button. Whatever changes the enabled or highlighted state goes
 * through `showLook`, which picks the sprite and its brightness from those two flags.
 */
#include "platform/engine/widgets/button.h"

#include <algorithm>

namespace engine {
namespace {

constexpr int LOOK_Z_ORDER = -1;
constexpr float PRESSED_BRIGHTNESS = 0.7f;
constexpr float DISABLED_BRIGHTNESS = 0.5f;
constexpr Size TITLE_MARGIN{20, 12};

// The product is cut to a whole number, so 255 at half brightness gives 127. The brightness must
// lie between 0 and 1 for the result to fit a byte.
Color darkened(Color color, float brightness) {
    auto scaled = [brightness](uint8_t channel) { return static_cast<uint8_t>(channel * brightness); };
    return {scaled(color.red), scaled(color.green), scaled(color.blue)};
}

}  // namespace

bool Button::init(Sprite* normal, Sprite* pressed, Sprite* disabled) {
    normalLook = normal;
    // A sprite given for two states must be added as a child only once. Null makes `showLook` fall
    // back to the normal look, darkened.
    pressedLook = pressed == normal ? nullptr : pressed;
    disabledLook = disabled == normal ? nullptr : disabled;
    setAnchor({0.5f, 0.5f});
    if (normal) {
        setSize(normal->getSize());
        // Kept so that darkening starts from the original colour each time and does not build up.
        // A colour set on the sprite later is overwritten at the next change of look.
        normalColor = normal->getColor();
    }
    for (Sprite* look : {normalLook, pressedLook, disabledLook}) {
        if (!look) continue;
        look->setPosition(getSize().centre());
        addChild(look, LOOK_Z_ORDER);
    }
    showLook();

    auto* listener = create<TouchListener>();
    listener->swallows = true;
    listener->onBegan = [this](const Touch& touch) { return press(touch); };
    // Sliding off drops the highlight but not the hold, so sliding back lights the button again
    // and a lift there still clicks.
    listener->onMoved = [this](const Touch& touch) { setHighlighted(held && isHit(touch)); };
    listener->onEnded = [this](const Touch& touch) { lift(touch); };
    listener->onCancelled = [this](const Touch&) { letGo(); };
    addListener(listener);
    return true;
}

void Button::setEnabled(bool on) {
    enabled = on;
    showLook();
}

void Button::setHighlighted(bool on) {
    highlighted = on;
    showLook();
}

Label& Button::getTitle() {
    if (!title) setTitle(create<Label>("", TextStyle{}, getTitleBox()));
    return *title;
}

// The label must not be null. The old title leaves the button first, so there is one at most.
void Button::setTitle(Label* label) {
    if (title) title->removeFromParent();
    title = label;
    title->setName("title");
    title->setPosition(getSize().centre());
    addChild(title);
}

// Never negative: a button of 100 by 20 gives 60 by 0, and a label takes the 0 as no limit on its
// height.
Size Button::getTitleBox() const {
    return {std::max(getSize().width - 2 * TITLE_MARGIN.width, 0.0f),
            std::max(getSize().height - 2 * TITLE_MARGIN.height, 0.0f)};
}

// A finger still down when the button leaves the scene must not click it afterwards.
void Button::onExit() { letGo(); }

void Button::letGo() {
    held = false;
    setHighlighted(false);
}

bool Button::isHit(const Touch& touch) const { return acceptsTouches() && contains(touch.location); }

bool Button::press(const Touch& touch) {
    if (!isHit(touch)) return false;
    held = true;
    setHighlighted(true);
    return true;
}

void Button::lift(const Touch& touch) {
    // Of two fingers on one button only the first to lift counts, so they make one click.
    const bool clicked = held && isHit(touch);
    letGo();
    // The handler may replace itself.
    if (const auto handler = onClick; clicked && handler) handler();
}

void Button::showLook() {
    // Being disabled outranks being highlighted.
    Sprite* const special = !enabled ? disabledLook : highlighted ? pressedLook : nullptr;
    for (Sprite* look : {normalLook, pressedLook, disabledLook})
        if (look) look->setVisible(look == (special ? special : normalLook));
    if (normalLook)
        normalLook->setColor(darkened(normalColor, !enabled      ? DISABLED_BRIGHTNESS
                                                   : highlighted ? PRESSED_BRIGHTNESS
                                                                 : 1));
}

// Despite its name `onPress` becomes the click handler, so it runs when the finger lifts, not when
// it comes down.
bool MenuItem::init(Sprite* normal, Sprite* pressed, std::function<void()> onPress) {
    setOnClick(std::move(onPress));
    return Button::init(normal, pressed);
}

bool MenuItem::init(const std::string& normalPath, const std::string& pressedPath, std::function<void()> onPress) {
    return init(create<Sprite>(normalPath), create<Sprite>(pressedPath), std::move(onPress));
}

bool MenuItem::init(const std::string& path, std::function<void()> onPress) {
    return init(create<Sprite>(path), nullptr, std::move(onPress));
}

}  // namespace engine
