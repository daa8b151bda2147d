#pragma once

#include <cstdint>

// The width and height of a texture, render buffer or render target.
struct SXraSize {
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const SXraSize& other) const
    {
        return width == other.width && height == other.height;
    }
    bool operator!=(const SXraSize& other) const { return !(*this == other); }
};
