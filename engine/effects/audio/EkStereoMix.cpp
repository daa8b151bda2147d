#include "engine/effects/audio/EkStereoMix.h"

#include <algorithm>
#include <cmath>

namespace {

struct SEkGains {
    float ll, lr, rr, rl;
    SEkGains(float a, float b, float c, float d)
        : ll(clamp(a)), lr(clamp(b)), rr(clamp(c)), rl(clamp(d))
    {
    }
    static float clamp(float gain) { return std::min(std::max(gain, 0.0f), EkMaxStereoGain); }
};

inline int16_t saturate(float value)
{
    // Truncation toward zero, then the 16-bit range.
    const float truncated = std::trunc(value);
    return int16_t(std::min(std::max(truncated, -32768.0f), 32767.0f));
}

// One loop for both sample types; the compiler vectorises the frame loop,
// so no separate remainder step is needed for identical results.
template <typename Sample, typename Store>
void mixStereo(uint32_t frames, const SEkGains& g, const Sample* source, Sample* destination,
               bool accumulate, Store store)
{
    for (uint32_t i = 0; i < frames; ++i) {
        const float left = float(source[2 * i]);
        const float right = float(source[2 * i + 1]);
        float outLeft = left * g.ll + right * g.rl;
        float outRight = left * g.lr + right * g.rr;
        if (accumulate) {
            outLeft += float(destination[2 * i]);
            outRight += float(destination[2 * i + 1]);
        }
        destination[2 * i] = store(outLeft);
        destination[2 * i + 1] = store(outRight);
    }
}

} // namespace

void EkMixStereoS16(uint32_t frames, float leftToLeft, float leftToRight, float rightToRight,
                    float rightToLeft, const int16_t* source, int16_t* destination, bool accumulate)
{
    mixStereo(frames, SEkGains(leftToLeft, leftToRight, rightToRight, rightToLeft), source,
              destination, accumulate, saturate);
}

void EkMixStereoFloat(uint32_t frames, float leftToLeft, float leftToRight, float rightToRight,
                      float rightToLeft, const float* source, float* destination, bool accumulate)
{
    mixStereo(frames, SEkGains(leftToLeft, leftToRight, rightToRight, rightToLeft), source,
              destination, accumulate, [](float value) { return value; });
}
