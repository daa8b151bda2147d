#pragma once

// A rectangle of layout units: x to the right, y downwards.
struct SEkRectF {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool hasArea() const { return width > 0.0f && height > 0.0f; }
    bool isNull() const { return width == 0.0f && height == 0.0f; }
    float right() const { return x + width; }
    float bottom() const { return y + height; }
    // The same rectangle with non-negative width and height.
    SEkRectF normalized() const;
    // Grown by `margin` on every side.
    SEkRectF grown(float margin) const;
    SEkRectF moved(float dx, float dy) const { return {x + dx, y + dy, width, height}; }
    // The union of both; a rectangle of zero width and height is ignored.
    SEkRectF united(const SEkRectF& other) const;
};
