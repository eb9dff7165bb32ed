// Two conversions that the pieces drawn over the picture share.
#pragma once

#include <cstdint>

#include "platform/engine/render/geometry.h"

// `alpha` runs from 0 to 1.
inline uint8_t opacityOf(float alpha) { return static_cast<uint8_t>(alpha * engine::OPAQUE); }

// The 9:16 design area is stretched over the view. This horizontal scale gives a widget its shape back.
inline float shapeKeepingScale(float frameWidth, float frameHeight) { return frameHeight * 9 / frameWidth / 16; }
