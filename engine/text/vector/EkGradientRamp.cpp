#include "engine/text/vector/EkGradientRamp.h"

#include <algorithm>

namespace {

uint8_t toByte(float value)
{
    // Out-of-range colours saturate; NaN gives 0.
    return uint8_t(value > 0.0f ? std::min(value, 1.0f) * 255.0f : 0.0f);
}

void writeTexel(const SEkGradientStop& colour, bool premultiply, uint8_t* texel)
{
    const float scale = premultiply ? colour.alpha : 1.0f;
    texel[0] = toByte(colour.red * scale);
    texel[1] = toByte(colour.green * scale);
    texel[2] = toByte(colour.blue * scale);
    texel[3] = toByte(premultiply ? colour.alpha : 1.0f);
}

SEkGradientStop mix(const SEkGradientStop& a, const SEkGradientStop& b, float t)
{
    SEkGradientStop mixed;
    mixed.red = a.red + (b.red - a.red) * t;
    mixed.green = a.green + (b.green - a.green) * t;
    mixed.blue = a.blue + (b.blue - a.blue) * t;
    mixed.alpha = a.alpha + (b.alpha - a.alpha) * t;
    return mixed;
}

std::vector<SEkGradientStop> orderedStops(const std::vector<SEkGradientStop>& stops)
{
    std::vector<SEkGradientStop> kept;
    for (const SEkGradientStop& stop : stops) {
        if (stop.position >= 0.0f && stop.position <= 1.0f &&
            (kept.empty() || stop.position > kept.back().position))
            kept.push_back(stop);
    }
    return kept;
}

} // namespace

CEkGradientRamp EkBuildGradientRamp(const std::vector<SEkGradientStop>& stops, bool premultiply)
{
    CEkGradientRamp ramp;
    const std::vector<SEkGradientStop> kept = orderedStops(stops);
    if (kept.size() < 2) {
        SEkGradientStop uniform;
        uniform.red = uniform.green = uniform.blue = 1.0f;
        if (!kept.empty())
            uniform = kept.front();
        for (int32_t k = 0; k < kEkGradientRampTexels; ++k)
            writeTexel(uniform, premultiply, &ramp[4 * k]);
        return ramp;
    }
    // The upper stop only moves forward: the first stop at or beyond the
    // sample, with the previous upper stop below it.
    const SEkGradientStop* lower = nullptr;
    size_t upper = 0;
    for (int32_t k = 0; k < kEkGradientRampTexels; ++k) {
        const float v = float(k) / float(kEkGradientRampTexels);
        if (v > kept[upper].position) {
            for (size_t next = upper + 1; next < kept.size(); ++next) {
                if (kept[next].position >= v) {
                    lower = &kept[upper];
                    upper = next;
                    break;
                }
            }
        }
        const SEkGradientStop& high = kept[upper];
        const SEkGradientStop colour =
            lower && v <= high.position
                ? mix(*lower, high, (v - lower->position) / (high.position - lower->position))
                : high;
        writeTexel(colour, premultiply, &ramp[4 * k]);
    }
    return ramp;
}
