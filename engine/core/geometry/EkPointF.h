#pragma once

// A point of the plane in single precision.
struct CEkPointF {
    float x = 0.0f;
    float y = 0.0f;

    CEkPointF() = default;
    CEkPointF(float px, float py) : x(px), y(py) {}
};
