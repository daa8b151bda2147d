#pragma once

#include <cstdint>

// The stereo gain matrix of the mixing effects over interleaved frames:
// left' = L * g[0] + R * g[3], right' = L * g[1] + R * g[2], each gain clamped
// to [0, 32767 / 4096]. Without accumulate the results replace the
// destination frames, with it they are added to them. The 16-bit routine
// computes in float, truncates toward zero and saturates.
constexpr float EkMaxStereoGain = 32767.0f / 4096.0f;

void EkMixStereoS16(uint32_t frames, float leftToLeft, float leftToRight, float rightToRight,
                    float rightToLeft, const int16_t* source, int16_t* destination,
                    bool accumulate);
void EkMixStereoFloat(uint32_t frames, float leftToLeft, float leftToRight, float rightToRight,
                      float rightToLeft, const float* source, float* destination, bool accumulate);

// One input of a mix: its interleaved frames (int16_t or float, as the
// routine says) and its gains in the order above.
struct SEkStereoMixInput {
    const void* samples;
    float gains[4];
};

// Mixes the inputs into the destination in one pass over it, with the gains
// applied on the way: the same bits as mixing the first input (added to the
// destination with accumulate) and then adding each next one in turn with
// the routines above, 16-bit results truncated and saturated after each
// input. At most EkMaxStereoMixInputs inputs per call.
constexpr uint32_t EkMaxStereoMixInputs = 16;
void EkMixStereoInputsS16(uint32_t frames, const SEkStereoMixInput* inputs, uint32_t count,
                          int16_t* destination, bool accumulate);
void EkMixStereoInputsFloat(uint32_t frames, const SEkStereoMixInput* inputs, uint32_t count,
                            float* destination, bool accumulate);

// The mix runs on 8 lanes where the processor has AVX2, with the same bits
// as the SSE2 baseline; forcing the baseline makes it take the SSE2 path,
// for comparisons.
void EkForceBaselineStereoMix(bool force);
bool EkWideStereoMixActive();
