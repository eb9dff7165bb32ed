// Things to press. Main thread only.
//
// A button takes and swallows a finger that comes down on it, and is clicked when that finger lifts on it. One that
// is hidden, disabled or not touch-enabled lets the finger through to whatever lies behind.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/widgets/label.h"
#include "platform/engine/widgets/sprite.h"

namespace engine {

class Button : public Node {
public:
    // It takes the size of the normal look; with none it is an invisible area. Without a look of its own for being
    // pressed or disabled, the normal one is drawn darker.
    bool init(Sprite* normal = nullptr, Sprite* pressed = nullptr, Sprite* disabled = nullptr);

    void setOnClick(std::function<void()> handler) { onClick = std::move(handler); }

    // A disabled button shows its disabled look and takes no touches.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled; }
    // Switches touches alone, and leaves the look as it is.
    void setTouchEnabled(bool on) { touchEnabled = on; }
    // Whether it shows its pressed look.
    void setHighlighted(bool on);
    bool isHighlighted() const { return highlighted; }
    bool acceptsTouches() const { return enabled && touchEnabled && isShown(); }

    // The child "title": `getTitle().setText(...)`, `getTitle().setColor(...)`. A button without one gets a plain one.
    Label& getTitle();
    // Adds the label as the title, in the middle of the button.
    void setTitle(Label* label);
    // The room for a title: the button's size less a margin.
    Size getTitleBox() const;

protected:
    void onExit() override;

private:
    bool press(const Touch& touch);
    void lift(const Touch& touch);
    bool isHit(const Touch& touch) const;
    void letGo();
    void showLook();

    Sprite* normalLook = nullptr;
    Sprite* pressedLook = nullptr;
    Sprite* disabledLook = nullptr;
    Color normalColor;
    Label* title = nullptr;
    std::function<void()> onClick;
    bool held = false;
    bool enabled = true;
    bool touchEnabled = true;
    bool highlighted = false;
};

// A button made in code from one or two pictures. It hears touches by itself, so any node serves as its menu.
class MenuItem : public Button {
public:
    // `pressed` may be null.
    bool init(Sprite* normal, Sprite* pressed, std::function<void()> onPress);
    bool init(const std::string& normalPath, const std::string& pressedPath, std::function<void()> onPress);
    bool init(const std::string& path, std::function<void()> onPress);
};

}  // namespace engine
