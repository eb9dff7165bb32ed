/*
 * Derives the picture's share of the view, its shift and its drag scales from the view's shape.
 */
#include "shell/ingame/picture_placement.h"

PicturePlacement PicturePlacement::fit(engine::Size frameSize, bool keepAspect, bool atTop) {
    PicturePlacement placement;
    if (!keepAspect) return placement;

    const float aspect = frameSize.height / frameSize.width;
    // A 900 by 1600 view has an aspect of 1.78: the picture covers 0.75 of the height and, at the
    // top, shifts by 0.125.
    if (aspect > TARGET_ASPECT) {
        placement.screenHeightRate = TARGET_ASPECT / aspect;
        placement.dragScaleY = aspect;
        if (atTop) placement.centerOffset = (1 - placement.screenHeightRate) / 2;
    } else {
        placement.screenWidthRate = aspect / TARGET_ASPECT;
        placement.dragScaleX = TARGET_ASPECT / aspect;
    }
    return placement;
}
