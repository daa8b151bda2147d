/*
 * Computes where the resizer's quad goes: its four corners and the matrix that takes them to clip
 * space. EkGpuResizerFrameOf takes a snapshot of each frame's shape, and
 * EkComputeGpuResizerGeometry then chooses between fitting by aspect ratio and placing by
 * rectangles in a shared canvas. Matrix calls multiply on the right, so the transform added last
 * is the first to act on the corners.
 */
#include "engine/effects/geometry/EkGpuResizerGeometry.h"

#include <algorithm>

namespace {

// A zero denominator counts as a ratio of 1, which avoids the division.
float ratioValue(const SEkRational& ratio)
{
    return ratio.den != 0 ? float(ratio.num) / float(ratio.den) : 1.0f;
}

// The frame's bounds in canvas units, y up: x stretched by the pixel aspect
// ratio, both axes divided by the proxy scale.
void canvasBounds(const SEkGpuResizerFrame& frame, float* left, float* top, float* right,
                  float* bottom)
{
    // A rectangle 960 wide centred on 0, with square pixels and proxy scale 1/2, runs from -480 /
    // 0.5 = -960 to 960, the bounds of the full-size frame.
    const float aspect = ratioValue(frame.pixelAspectRatio);
    const float proxy = ratioValue(frame.proxyScale);
    const float x = float(frame.rect.centerX) - float(frame.rect.width) / 2.0f;
    const float y = float(frame.rect.centerY) + float(frame.rect.height) / 2.0f;
    *left = x * aspect / proxy;
    *right = (x + float(frame.rect.width)) * aspect / proxy;
    *top = y / proxy;
    *bottom = (y - float(frame.rect.height)) / proxy;
}

// The proxy scale is left out because it would divide both axes alike. 1440 by 1080 with pixel
// aspect 4:3 gives 1920 / 1080 = 1.78. The height must not be zero.
float displayAspect(const SEkGpuResizerFrame& frame)
{
    return float(frame.rect.width) * ratioValue(frame.pixelAspectRatio) / float(frame.rect.height);
}

// Aspect mode: the source, one unit tall, fitted into the output's
// one-unit-tall canvas.
void aspectGeometry(const SEkGpuResizerFrame& source, const SEkGpuResizerFrame& output,
                    const SEkGpuResizerPlacement& placement, int32_t flags, int32_t turns,
                    SEkGpuResizerGeometry* geometry)
{
    const float a = displayAspect(source);
    const float g = displayAspect(output);
    geometry->model.ortho(-g / 2.0f, g / 2.0f, -0.5f, 0.5f, -1.0f, 1.0f);
    geometry->left = -a / 2.0f;
    geometry->top = 0.5f;
    geometry->right = a / 2.0f;
    geometry->bottom = -0.5f;
    // The rotated source spans w by h.
    const float w = turns % 2 ? 1.0f : a;
    const float h = turns % 2 ? a : 1.0f;
    // The scales at which the picture just fills the canvas's width and height. An upright 4:3
    // source in 16:9 has fitX 1.33 and fitY 1; the smaller one shows it whole with bars at the
    // sides.
    const float fitX = g / w, fitY = 1.0f / h;
    switch (flags & EkGpuResizerFitMask) {
    case 0: {
        const float s = std::min(fitX, fitY);
        geometry->model.scale(s, s);
        break;
    }
    case EkGpuResizerPanAndScan: {
        const float low = std::min(fitX, fitY), high = std::max(fitX, fitY);
        const float s = low + (high - low) * placement.scan;
        // Pans along the axis that overflows, by up to half the overflow. A 16:9 source filling a
        // square at scan 1 has s = 1 and overflow 0.78, so pan 1 shifts it left by 0.39 and shows
        // its right edge. At scan 0 nothing overflows and pan has no effect.
        if (w / h >= g)
            geometry->model.translate(-(s * w - g) / 2.0f * placement.pan, 0.0f);
        else
            geometry->model.translate(0.0f, -(s * h - 1.0f) / 2.0f * placement.pan);
        geometry->model.scale(s, s);
        break;
    }
    default:
        geometry->model.scale(fitX, fitY);
        break;
    }
    // The placed picture scaled about its centre, as in rectangle mode.
    geometry->model.scale(placement.scale, placement.scale);
    // Added after the scales, so the corners are turned first and the fit applies to the spans w
    // and h of the turned picture.
    if (turns != 0)
        geometry->model.rotate(-90.0f * float(turns), 0.0f, 0.0f, 1.0f);
}

// Rectangle mode: both frames placed in the shared canvas by their rectangles.
void rectangleGeometry(const SEkGpuResizerFrame& source, const SEkGpuResizerFrame& output,
                       const SEkGpuResizerPlacement& placement, int32_t turns,
                       SEkGpuResizerGeometry* geometry)
{
    canvasBounds(source, &geometry->left, &geometry->top, &geometry->right, &geometry->bottom);
    float left, top, right, bottom;
    canvasBounds(output, &left, &top, &right, &bottom);
    geometry->model.ortho(left, right, bottom, top, -1.0f, 1.0f);
    const float cx = (geometry->left + geometry->right) / 2.0f;
    const float cy = (geometry->top + geometry->bottom) / 2.0f;
    // Read from the last call up: the source's centre moves to the origin, the picture is turned
    // and scaled there, and then moves back.
    geometry->model.translate(cx, cy);
    geometry->model.scale(placement.scale, placement.scale);
    if (turns != 0)
        geometry->model.rotate(-90.0f * float(turns), 0.0f, 0.0f, 1.0f);
    geometry->model.translate(-cx, -cy);
}

} // namespace

SEkGpuResizerFrame EkGpuResizerFrameOf(IEkVideoFrame* frame)
{
    SEkGpuResizerFrame shape;
    frame->GetImagePosition(&shape.rect);
    frame->GetPixelAspectRatio(&shape.pixelAspectRatio);
    frame->GetProxyScale(&shape.proxyScale);
    shape.displayRotation = frame->GetDisplayRotation();
    return shape;
}

int32_t EkGpuResizerQuarterTurns(const SEkGpuResizerFrame& source, const SEkGpuResizerFrame& output)
{
    // The remainder of a negative number is negative in C++, hence the added 4: source 1 and
    // output 3 give -2, then 2.
    return ((source.displayRotation - output.displayRotation) % 4 + 4) % 4;
}

SEkGpuResizerGeometry EkComputeGpuResizerGeometry(const SEkGpuResizerFrame& source,
                                                  const SEkGpuResizerFrame& output,
                                                  const SEkGpuResizerPlacement& placement,
                                                  int32_t flags)
{
    SEkGpuResizerGeometry geometry;
    const int32_t turns = EkGpuResizerQuarterTurns(source, output);
    // Aspect mode ignores the rectangles' positions and the proxy scales; rectangle mode ignores
    // pan, scan and the fit flags.
    if (flags & EkGpuResizerAspectMode)
        aspectGeometry(source, output, placement, flags, turns, &geometry);
    else
        rectangleGeometry(source, output, placement, turns, &geometry);
    // Mirrored about the model origin before every other transform.
    if (placement.mirror)
        geometry.model.scale(-1.0f, 1.0f);
    return geometry;
}
