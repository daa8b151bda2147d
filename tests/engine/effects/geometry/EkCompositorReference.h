#pragma once

// A CPU reference of "gpu_compositor": the blend modes' formulas on
// premultiplied pictures (top row first), layer by layer.
#include "engine/effects/geometry/EkGpuCompositor.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace ek_compositor_reference {

// One channel of a program mode on unpremultiplied values, as the programs
// compute it (with their results kept within 0..1 where the division or sum
// runs away).
inline float blendChannel(int32_t mode, float t, float b)
{
    const auto unit = [](float c) { return std::clamp(c, 0.0f, 1.0f); };
    switch (mode) {
    case EkBlendScreen:
        return t + b - t * b;
    case EkBlendExclusion:
        return t + b - 2 * t * b;
    case EkBlendDarken:
        return std::min(t, b);
    case EkBlendLighten:
        return std::max(t, b);
    case EkBlendLinearBurn:
        return unit(t + b - 1);
    case EkBlendLinearLight:
        return unit(b + 2 * t - 1);
    case EkBlendDifference:
        return std::fabs(b - t);
    case EkBlendBurn:
        return unit(t <= 0 ? 0 : 1 - (1 - b) / std::max(t, 1e-6f));
    case EkBlendDodge:
        return unit(1 - t <= 0 ? 0 : b / std::max(1 - t, 1e-6f));
    case EkBlendOverlay:
        return b <= 0.5f ? 2 * b * t : 2 * b + 2 * t - 2 * t * b - 1;
    case EkBlendSoftLight:
        return t <= 0.5f ? b + (2 * t - 1) * (b - b * b) : b + (2 * t - 1) * (std::sqrt(b) - b);
    case EkBlendHardLight:
        return t <= 0.5f ? std::min(2 * t * b, 1.0f) : 2 * t + 2 * b - 2 * t * b - 1;
    case EkBlendVividLight:
        if (t <= 0.5f)
            return unit(2 * t <= 0 ? 1 : 1 - (1 - b) / std::max(2 * t, 1e-6f));
        return unit(b * (1 - t <= 0 ? 1 : 1 / std::max(1 - t, 1e-6f)) / 2);
    case EkBlendPinLight:
        if (b < 2 * t - 1)
            return 2 * t - 1;
        if (b == 2 * t - 1)
            return std::min(2 * t, 1.0f);
        return 2 * t <= b ? 2 * t : b;
    case EkBlendHardMix:
        return t >= 1 - b ? 1.0f : 0.0f;
    default:
        return t;
    }
}

inline bool isProgramMode(int32_t mode, bool half)
{
    return mode >= EkBlendDarken || (half && (mode == EkBlendScreen || mode == EkBlendExclusion));
}

// A layer of the reference: its picture (premultiplied, top row first) and
// its top-left pixel on the output.
struct SRefLayer {
    EkRgbaImage picture;
    int32_t width, height, x0, y0;
    int32_t mode;
    float opacity;
    float gain;
};

using Pixel = std::array<float, 4>;

// One layer over the background pixel D.
inline Pixel blendPixel(const Pixel& layerTexel, const Pixel& D, const SRefLayer& layer, bool half)
{
    Pixel S;
    for (size_t c = 0; c < 4; ++c)
        S[c] = layerTexel[c] * layer.opacity;
    const float Sa = S[3];
    Pixel out;
    if (!isProgramMode(layer.mode, half)) {
        for (size_t c = 0; c < 3; ++c) {
            const float s = S[c], d = D[c];
            switch (layer.mode) {
            case EkBlendMultiply:
                out[c] = s * d + d * (1 - Sa);
                break;
            case EkBlendSubtract:
                out[c] = d - s;
                break;
            case EkBlendScreen:
                out[c] = s + d * (1 - s);
                break;
            case EkBlendAdd:
                out[c] = s + d;
                break;
            case EkBlendExclusion:
                out[c] = s * (1 - d) + d * (1 - s);
                break;
            default:
                out[c] = s + d * (1 - Sa);
                break;
            }
        }
        out[3] = Sa + D[3] * (1 - Sa);
        return out;
    }
    const float maxLuma = half ? 5.0f : 1.0f;
    const float k = Sa > 0 ? 1 / std::max(Sa, 1e-6f) : 0.0f;
    const float kb = D[3] > 0 ? 1 / std::max(D[3], 1e-6f) : 0.0f;
    for (size_t c = 0; c < 3; ++c) {
        const float t = S[c] * layer.gain * k / maxLuma, b = D[c] * kb / maxLuma;
        out[c] = D[c] + Sa * (blendChannel(layer.mode, t, b) * maxLuma - D[c]);
    }
    out[3] = Sa > 0 ? D[3] + Sa * (1 - D[3]) : D[3];
    return out;
}

// Calls `visit` with each texel of the layer and the picture's pixel under
// it on an output `outputWidth` wide (offsets of their first channel).
inline void forEachLayerPixel(const SRefLayer& layer, size_t outputWidth,
                              const std::function<void(size_t, size_t)>& visit)
{
    for (int32_t y = 0; y < layer.height; ++y)
        for (int32_t x = 0; x < layer.width; ++x)
            visit((size_t(y) * size_t(layer.width) + size_t(x)) * 4,
                  (size_t(y + layer.y0) * outputWidth + size_t(x + layer.x0)) * 4);
}

inline Pixel pixelAt(const EkRgbaImage& picture, size_t offset)
{
    Pixel pixel;
    std::copy_n(&picture[offset], 4, pixel.begin());
    return pixel;
}

// The bottom layer fills the output; the others are blended in order.
inline EkRgbaImage compositeReference(const EkRgbaImage& bottom, size_t width,
                                      const std::vector<SRefLayer>& layers, bool half)
{
    EkRgbaImage out = bottom;
    for (const SRefLayer& layer : layers)
        forEachLayerPixel(layer, width, [&](size_t l, size_t o) {
            const Pixel result =
                blendPixel(pixelAt(layer.picture, l), pixelAt(out, o), layer, half);
            for (size_t c = 0; c < 4; ++c)
                out[o + c] = half ? result[c] : std::clamp(result[c], 0.0f, 1.0f);
        });
    return out;
}

// Pixels where a program mode jumps (hard mix, pin light, the halves of the
// lights, the runaway divisions): a step of a few codes changes the result a
// lot, so rounding decides them and they are left out of the comparison.
inline bool nearSingularPoint(const Pixel& layerTexel, const Pixel& D, const SRefLayer& layer,
                              bool half)
{
    if (!isProgramMode(layer.mode, half))
        return false;
    const float e = 3.0f / 255.0f;
    const Pixel base = blendPixel(layerTexel, D, layer, half);
    for (const float dt : {-e, e})
        for (const float db : {-e, e}) {
            Pixel t = layerTexel, d = D;
            for (size_t c = 0; c < 3; ++c) {
                t[c] = std::clamp(t[c] + dt * t[3], 0.0f, t[3]);
                d[c] = std::clamp(d[c] + db * d[3], 0.0f, d[3]);
            }
            const Pixel moved = blendPixel(t, d, layer, half);
            for (size_t c = 0; c < 3; ++c)
                if (std::fabs(moved[c] - base[c]) > 0.1f)
                    return true;
        }
    return false;
}

} // namespace ek_compositor_reference
