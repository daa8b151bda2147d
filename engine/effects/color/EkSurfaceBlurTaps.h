#pragma once

#include "engine/effects/color/EkGpuEffectProgram.h"
#include "engine/render/api/XraBuffer.h"

#include <map>

// How the surface blur of the high-pass and surface blur effects samples a
// radius r: c = 3 + 2 trunc(r / 2) taps reach r pixels in steps of r / m
// (m = c div 2), drawn with the smallest program of 3, 7, ..., 23 taps that
// holds c; a step within 0.01 of a whole number of pixels hits texel centres.
struct SEkSurfaceBlurTaps {
    // The radius held to the parameter's range, 0 to 20.
    float radius = 0.0f;
    int32_t c = 3;
    int32_t m = 1;
    int32_t n = 3;
    bool wholeStep = true;

    static SEkSurfaceBlurTaps forRadius(float radius);
    // The colour-distance factor of a threshold: 1 / (threshold x 2.5).
    static float normFactor(double threshold);
};

// One family of surface blur programs (a fragment stage per tap count) with
// a 12-byte uniform buffer each (`sampleStep`, `distNormFactor`), made on
// first use and kept until release.
class CEkSurfaceBlurPrograms {
public:
    struct STap {
        CEkGpuEffectProgram program;
        CXraRef<CXraBuffer> uniforms;
    };
    // `secondPass` picks the stage that subtracts the blur from the picture.
    explicit CEkSurfaceBlurPrograms(bool secondPass) : m_secondPass(secondPass) {}

    // The program of n taps built for the variant, with its buffer; null when
    // either cannot be made.
    STap* tap(int32_t n, int32_t variant);
    void release();
    // Programs made so far, of any tap count.
    size_t tapCount() const { return m_taps.size(); }

private:
    bool m_secondPass;
    std::map<int32_t, STap> m_taps;
};
