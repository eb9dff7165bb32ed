// A button over the picture, which fades as the ship comes near so that it never hides the action. Main thread only.
//
// It is placed in normalised screen coordinates: from -1 to 1 across the visible area, y upward.
#pragma once

#include <string>

#include "platform/engine/scene/layer.h"
#include "platform/engine/widgets/button.h"

class NodeObject : public engine::Layer {
public:
    // Comes before everything that concerns the button.
    void loadcsb(const std::string& file, const std::string& buttonName);
    engine::Button& getButton() const { return *button; }

    // Half the visible size.
    void setScreenSize(float x, float y) { centre = {x, y}; }
    void setDisplayRate(float frameWidth, float frameHeight);

    // The margins from the corner are fractions of half the visible size.
    void setPosition_topLeft(float mx, float my) { placeAt({mx - 1, 1 - my}); }
    void setPosition_topRight(float mx, float my) { placeAt({1 - mx, 1 - my}); }
    void setPosition_bottomLeft(float mx, float my) { placeAt({mx - 1, my - 1}); }
    void setPosition_bottomRight(float mx, float my) { placeAt({1 - mx, my - 1}); }

    // The button is opaque unless the ship is `active`.
    void setAlphaRate(bool active, float shipX, float shipY);
    void setButtonTouchEnableFlag(bool on);

private:
    void placeAt(engine::Point normalised);

    engine::Point centre;
    engine::Point place;
    engine::Button* button = nullptr;
};
