#pragma once

// The pictures the scene tests expect, computed on the CPU: RGBA8 pixels in
// the rows a download gives, bottom row first as GL renders them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

struct SXraOglColor {
    float red;
    float green;
    float blue;
    float alpha;
};

class XraOglScenePicture {
public:
    XraOglScenePicture(int width, int height, const SXraOglColor& background)
        : m_width(width), m_height(height)
    {
        Fill(0, 0, width, height, background);
    }
    explicit XraOglScenePicture(std::vector<unsigned char> pixels, int width, int height)
        : m_width(width), m_height(height), m_pixels(std::move(pixels))
    {
    }

    // Pixels [x0, x1) x [y0, y1), rows counted from the bottom.
    void Fill(int x0, int y0, int x1, int y1, const SXraOglColor& color)
    {
        m_pixels.resize(size_t(m_width * m_height * 4));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                Set(x, y, color);
    }
    void Set(int x, int y, const SXraOglColor& color)
    {
        unsigned char* pixel = &m_pixels[size_t((y * m_width + x) * 4)];
        const float channels[4] = {color.red, color.green, color.blue, color.alpha};
        for (int i = 0; i < 4; ++i)
            pixel[i] = static_cast<unsigned char>(std::lround(channels[i] * 255.0f));
    }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const std::vector<unsigned char>& Pixels() const { return m_pixels; }

private:
    int m_width;
    int m_height;
    std::vector<unsigned char> m_pixels;
};

// Every channel of `actual` within 1/255 of `expected`; names the first pixel
// that is not.
inline void XraOglExpectPicture(const std::vector<unsigned char>& actual,
                                const XraOglScenePicture& expected, const char* what)
{
    const std::vector<unsigned char>& wanted = expected.Pixels();
    ASSERT_EQ(actual.size(), wanted.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) {
        if (std::abs(int(actual[i]) - int(wanted[i])) <= 1)
            continue;
        const size_t pixel = i / 4;
        const size_t first = pixel * 4;
        ADD_FAILURE() << what << ": pixel (" << pixel % size_t(expected.Width()) << ", "
                      << pixel / size_t(expected.Width()) << ") is " << int(actual[first]) << " "
                      << int(actual[first + 1]) << " " << int(actual[first + 2]) << " "
                      << int(actual[first + 3]) << ", expected " << int(wanted[first]) << " "
                      << int(wanted[first + 1]) << " " << int(wanted[first + 2]) << " "
                      << int(wanted[first + 3]);
        return;
    }
}
