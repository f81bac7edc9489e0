// Rect: an axis-aligned rectangle in a panel's plane, by its lower-left corner (x, y) and its size.
// A negative size is kept as given (the corners then swap); Contains includes the lower and left
// edges and excludes the upper and right ones, so rectangles that share an edge never both hold a
// point.
#pragma once

#include "platform/math/Vector2.h"

namespace Engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() noexcept = default;
    constexpr Rect(float x_, float y_, float width_, float height_) noexcept
        : x(x_), y(y_), width(width_), height(height_) {}

    constexpr float XMin() const noexcept { return width < 0.0f ? x + width : x; }
    constexpr float XMax() const noexcept { return width < 0.0f ? x : x + width; }
    constexpr float YMin() const noexcept { return height < 0.0f ? y + height : y; }
    constexpr float YMax() const noexcept { return height < 0.0f ? y : y + height; }
    constexpr Vector2 Min() const noexcept { return {XMin(), YMin()}; }
    constexpr Vector2 Max() const noexcept { return {XMax(), YMax()}; }
    constexpr Vector2 Size() const noexcept { return {width, height}; }
    constexpr Vector2 Center() const noexcept { return {x + width * 0.5f, y + height * 0.5f}; }

    constexpr bool Contains(const Vector2& p) const noexcept {
        return p.x >= XMin() && p.x < XMax() && p.y >= YMin() && p.y < YMax();
    }

    friend constexpr bool operator==(const Rect& a, const Rect& b) noexcept {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

}  // namespace Engine
