/*
 * Maps the player's ratio numbers to timeline sizes and to the live window's rectangle, and
 * recognises a ratio again from a size. The functions share no state. Callers pass a type as a
 * plain int, and a number outside the five fixed shapes falls to the default branch of either
 * switch.
 */
#include "app/player/KSPlayerRatio.h"

#include "app/shell/KSPreviewSize.h"

#include <algorithm>
#include <cmath>

namespace {

// The title row and the button bar take this much of the panel's height.
constexpr int kControlsHeight = 90;
constexpr double kShapeTolerance = 0.01;

// Adding multiple - 1 before the truncating division carries a remainder up: 721 with 4 gives 724
// / 4 * 4 = 724, while 720 stays 720. Expects a value that is not negative.
int roundUpTo(int value, int multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

} // namespace

QSize KSFixedRatioVideoSize(int type)
{
    switch (type) {
    case KSRatio16x9:
        return {1280, 720};
    case KSRatio4x3:
        return {960, 720};
    case KSRatio1x1:
        return {720, 720};
    case KSRatio3x4:
        return {720, 960};
    case KSRatio9x16:
        return {720, 1280};
    default:
        return {0, 0};
    }
}

KSRatioType KSRatioTypeOfSize(int width, int height)
{
    if (height == 0)
        return KSRatioOriginal;
    const double aspect = double(width) / double(height);
    const struct {
        double aspect;
        KSRatioType type;
    } shapes[] = {{16.0 / 9.0, KSRatio16x9},
                  {4.0 / 3.0, KSRatio4x3},
                  {1.0, KSRatio1x1},
                  {0.75, KSRatio3x4},
                  {0.5625, KSRatio9x16}};
    for (const auto& shape : shapes) {
        // Sizes rounded to whole pixels still match: 1366 x 768 gives 1.7786 against 1.7778 and
        // counts as 16:9.
        if (std::fabs(aspect - shape.aspect) < kShapeTolerance)
            return shape.type;
    }
    return KSRatioOriginal;
}

QRect KSLiveWindowGeometry(int type, const QSize& panelSize)
{
    const int W = panelSize.width();
    const int A = panelSize.height() - kControlsHeight;
    int w = W;
    int h = A;
    // Landscape shapes take the full width unless too tall for the area;
    // portrait shapes take the full height unless too wide for the panel.
    const auto landscape = [&](int across, int up) {
        w = W;
        h = W * up / across;
        // A 1000 x 490 panel leaves A = 400; 16:9 at full width would be 562 high, so h becomes
        // 400 and w 711, placed at x = 144, y = 0.
        if (A < h) {
            h = A;
            w = A * across / up;
        }
    };
    const auto portrait = [&](int across, int up) {
        h = A;
        w = A * across / up;
        if (W < w) {
            w = W;
            h = W * up / across;
        }
    };
    switch (type) {
    case KSRatio16x9:
        landscape(16, 9);
        break;
    case KSRatio4x3:
        landscape(4, 3);
        break;
    case KSRatio1x1:
        w = h = std::min(W, A);
        break;
    case KSRatio3x4:
        portrait(3, 4);
        break;
    case KSRatio9x16:
        portrait(9, 16);
        break;
    // "Original" keeps w = W and h = A, the whole area.
    default:
        break;
    }
    return {(W - w) / 2, (A - h) / 2, w, h};
}

QSize KSOriginalVideoSize(int width, int height, int rotation)
{
    const QSize upright = KSPreviewSize(width, height, rotation);
    return {roundUpTo(upright.width(), 4), roundUpTo(upright.height(), 2)};
}
