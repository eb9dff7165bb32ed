// Where the arcade picture stands in a view of a given shape, and what follows from that. A plain value.
#pragma once

#include "platform/engine/render/geometry.h"

struct PicturePlacement {
    // The picture's height over its width, once it is turned upright.
    static constexpr float TARGET_ASPECT = 4.0F / 3;

    // The picture fills the view unless `keepAspect` is set. `atTop` then moves it from the middle of a tall view.
    static PicturePlacement fit(engine::Size frameSize, bool keepAspect, bool atTop);

    // From normalised coordinates (-1 to 1, y upward) of the picture to those of the screen.
    engine::Point toScreen(engine::Point inPicture) const {
        return {inPicture.x * screenWidthRate, inPicture.y * screenHeightRate + 2 * centerOffset};
    }

    // The fractions of the visible area that the picture covers.
    float screenWidthRate = 1;
    float screenHeightRate = 1;
    // The picture's upward shift, as a fraction of the visible height.
    float centerOffset = 0;
    // These make the ship keep up with the finger on a picture of any size.
    float dragScaleX = 1;
    float dragScaleY = TARGET_ASPECT;
};
