/*
 * Intersects pixel rectangles, rounds opacities, and chains and inverts the mappings between
 * coordinate systems.
 */
#include "platform/engine/render/geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Point::length() const { return std::hypot(x, y); }

PixelRect PixelRect::intersection(const PixelRect& other) const {
    const int left = std::max(x, other.x);
    const int top = std::max(y, other.y);
    // Rectangles that lie apart give a size of 0, not a negative one.
    return {left, top, std::max(0, std::min(right(), other.right()) - left),
            std::max(0, std::min(bottom(), other.bottom()) - top)};
}

uint8_t toOpacity(float value) { return static_cast<uint8_t>(std::lround(std::clamp<float>(value, 0, OPAQUE))); }

Transform Transform::operator*(const Transform& inner) const {
    auto direction = [this](Point axis) { return xAxis * axis.x + yAxis * axis.y; };
    return {direction(inner.xAxis), direction(inner.yAxis), apply(inner.origin)};
}

std::optional<Transform> Transform::inverse() const {
    const float determinant = xAxis.x * yAxis.y - yAxis.x * xAxis.y;
    // Also turns away subnormal, infinite and NaN determinants, which would spoil the divisions
    // below.
    if (!std::isnormal(determinant)) return std::nullopt;

    Transform result{
        {yAxis.y / determinant, -xAxis.y / determinant}, {-yAxis.x / determinant, xAxis.x / determinant}, {}};
    // The result's origin is still zero here, so apply uses the axes alone. For scale 2 and origin
    // 10 this gives -5, and 14 maps back to 7 - 5 = 2.
    result.origin = result.apply(origin) * -1;
    return result;
}

}  // namespace engine
