#pragma once

#include "engine/core/text/EkString.h"

#include <cstdint>
#include <utility>
#include <vector>

class CEkXmlStreamReader;
class QImage;
struct SEkParticleRandom;

// The left, top, right and bottom of an emission rectangle (y up).
struct SEkParticleRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// An initial velocity or a constant acceleration: an angle (radians) and a
// magnitude, or a point, each with the half-width of its uniform variation.
struct SEkParticleDirection {
    enum Type : int32_t { Angle = 0, Point = 1 };

    int32_t type = Angle;
    float value0 = 0.0f; // angle or x
    float value0Variation = 0.0f;
    float value1 = 0.0f; // magnitude or y
    float value1Variation = 0.0f;

    void read(CEkXmlStreamReader& reader);
    // Two draws: angle then magnitude, or x then y.
    std::pair<float, float> sample(SEkParticleRandom& random) const;
};

// Where in the emission rectangle particles appear.
struct SEkParticleShape {
    enum Type : int32_t { Rectangle = 0, Line = 1, Ellipse = 2, Mask = 3 };

    int32_t type = Rectangle;
    bool flag = true; // "fill" of rectangles and ellipses, "mirrored" of lines
    CEkString maskFile;
    // Loaded by the first sample, the one change a parsed description sees.
    mutable std::vector<std::pair<int32_t, int32_t>> maskPoints; // column, row
    mutable bool maskLoaded = false;

    void read(CEkXmlStreamReader& reader);
    // Draws a position; a mask is loaded from baseDirectory on first use
    // with the grid of that first rectangle.
    std::pair<float, float> samplePosition(SEkParticleRandom& random, const SEkParticleRect& rect,
                                           const CEkString& baseDirectory) const;

    // The covered cells of a rectangle's grid over the image, row 0 at the
    // image's bottom, rows from the bottom and columns left to right.
    static std::vector<std::pair<int32_t, int32_t>> maskGrid(const QImage& image,
                                                             const SEkParticleRect& rect);

private:
    void loadMask(const SEkParticleRect& rect, const CEkString& baseDirectory) const;
};
