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
