/*
 * Holds four float components that start at zero and a tolerant comparison.
 */
#pragma once

struct SEkColor {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;

    // Each component within 0.001.
    bool fuzzyEquals(const SEkColor& other) const;
};
