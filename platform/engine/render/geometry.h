// Points, sizes, rectangles, colours and the mapping from one node's coordinates to another's. Plain values.
#pragma once

#include <cstdint>
#include <optional>

namespace engine {

struct Point {
    float x = 0;
    float y = 0;

    Point operator+(Point other) const { return {x + other.x, y + other.y}; }
    Point operator-(Point other) const { return {x - other.x, y - other.y}; }
    Point operator*(float factor) const { return {x * factor, y * factor}; }
    bool operator==(const Point&) const = default;
    float length() const;
};

struct Size {
    float width = 0;
    float height = 0;

    Point centre() const { return {width / 2, height / 2}; }
    // Whether the point lies in a rectangle of this size whose corner is the origin.
    bool contains(Point point) const { return point.x >= 0 && point.x <= width && point.y >= 0 && point.y <= height; }
    bool operator==(const Size&) const = default;
};

// Whole pixels of a picture or of the screen, counted from the top left corner.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    PixelRect intersection(const PixelRect& other) const;
    bool operator==(const PixelRect&) const = default;
};

struct Color {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    bool operator==(const Color&) const = default;
};

constexpr Color BLACK{0, 0, 0};
constexpr Color WHITE{255, 255, 255};
constexpr uint8_t OPAQUE = 255;

// The nearest of 0 to 255.
uint8_t toOpacity(float value);

// Maps (x, y) to origin + x * xAxis + y * yAxis.
struct Transform {
    Point xAxis{1, 0};
    Point yAxis{0, 1};
    Point origin;

    Point apply(Point point) const { return origin + xAxis * point.x + yAxis * point.y; }
    // The mapping that applies `inner` first and then this one.
    Transform operator*(const Transform& inner) const;
    // None if the mapping flattens the plane, as a scale of 0 does.
    std::optional<Transform> inverse() const;
};

}  // namespace engine
