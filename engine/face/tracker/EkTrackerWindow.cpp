/*
 * Cuts a box out of an image and conditions it for the correlation tracker. EkCropWindow fills a
 * window, and EkPreprocessWindow then rewrites it in place using a taper of the same size from
 * EkHannWindow2D. EkRandomWarp leaves its input alone and returns a warped copy that depends only
 * on the window and the seed.
 */
#include "engine/face/tracker/EkTrackerWindow.h"
#include "engine/core/geometry/EkAngles.h"
#include "engine/face/math/EkFloatMatrixOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr uint32_t kMinstdModulus = 2147483647u;

// Needs n of at least 2, since the step divides by n - 1. For n = 5 the factors are about 0, 0.5,
// 1, 0.5, 0.
std::vector<float> hannFactors(int n)
{
    std::vector<float> factors(n);
    const float step = static_cast<float>(2 * kEkPi / (n - 1));
    for (int i = 0; i < n; ++i) {
        const float angle = step * static_cast<float>(i);
        factors[i] = static_cast<float>(0.5 * (1.0 - std::cos(static_cast<double>(angle))));
    }
    return factors;
}

// Minimal-standard generator; each draw is uniform in [-0.1, 0.1].
class CEkWarpDraws {
public:
    // A state of 0 would stay 0 at every draw, so seeds that are multiples of the modulus start at
    // 1.
    explicit CEkWarpDraws(uint32_t seed)
        : m_state(seed % kMinstdModulus == 0 ? 1 : seed % kMinstdModulus)
    {
    }

    float next()
    {
        // The product needs 64 bits: a state near 2^31 times 16807 is far beyond 32.
        m_state = static_cast<uint32_t>(static_cast<uint64_t>(m_state) * 16807u % kMinstdModulus);
        // The state lies in 1 to 2147483646, so unit covers 0 to 1 with both ends.
        const float unit = static_cast<float>((m_state - 1) / 2147483645.0);
        return (unit - 0.5f) * 0.2f;
    }

    float nextClamped(float base) { return std::clamp(base + next(), -1.0f, 1.0f); }

private:
    uint32_t m_state;
};

} // namespace

bool EkBoxInsideImage(const SEkTrackerBox& box, int width, int height)
{
    // Edges are inclusive, so right may equal width - 1. A default box, with right = -1, is
    // rejected.
    return box.left >= 0 && box.top >= 0 && box.right <= width - 1 && box.bottom <= height - 1 &&
           box.left <= box.right && box.top <= box.bottom;
}

CEkFloatMatrix EkHannWindow2D(int width, int height)
{
    CEkFloatMatrix window;
    if (width < 2 || height < 2)
        return window;
    window.create(height, width, 1);
    if (window.empty())
        return window;
    const std::vector<float> columns = hannFactors(width);
    const std::vector<float> rows = hannFactors(height);
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < width; ++j)
            *window.ptr(i, j) = std::sqrt(columns[j] * rows[i]);
    return window;
}

bool EkCropWindow(const CEkFloatMatrix& image, const SEkTrackerBox& box, CEkFloatMatrix& window)
{
    if (image.empty() || !EkBoxInsideImage(box, image.cols, image.rows))
        return false;
    const int rows = box.bottom - box.top + 1;
    const int cols = box.right - box.left + 1;
    // Tracking frame after frame reuses the window's own storage.
    if (window.storage && window.storage->useCount == 1 && window.rows == rows &&
        window.cols == cols && window.channels == image.channels) {
        // A use count of 1 means no other matrix shares this storage, so overwriting it changes
        // nobody else's pixels.
        const size_t rowBytes = size_t(cols) * size_t(image.channels) * sizeof(float);
        for (int r = 0; r < rows; ++r)
            memcpy(window.ptr(r, 0), image.ptr(box.top + r, box.left), rowBytes);
        return true;
    }
    window = image.copyRegion({box.left, box.top, box.right, box.bottom});
    return !window.empty();
}

void EkPreprocessWindow(CEkFloatMatrix& window, const CEkFloatMatrix& hann)
{
    // Adding 1 first keeps the logarithm finite for pixels of 0, which become 0.
    EkMatAddScalar(window, 1.0f, window);
    EkMatLog(window, window);
    const float mean = EkMatMean(window);
    const float deviation = EkMatStdDev(window, mean);
    EkMatSubtractScalar(window, mean, window);
    // The small addend avoids 0 / 0 in a flat window.
    EkMatDivideByScalar(window, deviation + 0.00001f, window);
    EkMatMultiplyElements(window, hann, window);
}

uint32_t EkRandomWarpSeedFromClock()
{
    // The clock counts whole seconds, so calls within the same second get the same seed and
    // therefore the same warp.
    return static_cast<uint32_t>(std::time(nullptr)) & 0x7fffffffu;
}

CEkFloatMatrix EkRandomWarp(const CEkFloatMatrix& window, uint32_t seed)
{
    // The order of the draws is part of the result: changing it gives another warp for the same
    // seed.
    CEkWarpDraws draws(seed);
    const float angle = draws.next();
    SEkMatAffine warp;
    float* m = warp.m;
    m[0] = draws.nextClamped(std::cos(angle));
    m[1] = draws.nextClamped(-std::sin(angle));
    m[3] = draws.nextClamped(std::sin(angle));
    m[4] = draws.nextClamped(std::cos(angle));
    const float cx = static_cast<float>(window.cols / 2);
    const float cy = static_cast<float>(window.rows / 2);
    // The translation makes the centre map to itself: m[0] * cx + m[1] * cy + m[2] = cx, and
    // likewise for cy.
    m[2] = cx - (m[1] * cy + m[0] * cx);
    m[5] = cy - (m[4] * cy + m[3] * cx);
    CEkFloatMatrix warped;
    EkMatWarpAffine(window, warp, warped);
    return warped;
}
