/*
 * Turns a blur radius into a sampling plan and keeps the programs that carry it out. forRadius
 * picks a tap count, and tap looks up or creates the program and uniform buffer for that count, so
 * a count that is never used costs nothing.
 */
#include "engine/effects/color/EkSurfaceBlurTaps.h"

#include "engine/render/api/XraContext.h"

#include <cmath>

namespace {

constexpr int32_t kSurfaceBlurTapsUniformBytes = 12;
constexpr int32_t kMaxTaps = 23;

SEkGpuProgramDesc surfaceTapProgram(int32_t n, bool secondPass)
{
    // The stage names live as long as the program descriptions.
    static const char* const vertices[] = {"HighpassSample3",  "HighpassSample7",
                                           "HighpassSample11", "HighpassSample15",
                                           "HighpassSample19", "HighpassSample23"};
    static const char* const firstPasses[] = {"Highpass1stPassSample3",  "Highpass1stPassSample7",
                                              "Highpass1stPassSample11", "Highpass1stPassSample15",
                                              "Highpass1stPassSample19", "Highpass1stPassSample23"};
    static const char* const secondPasses[] = {
        "Highpass2ndPassSample3",  "Highpass2ndPassSample7",  "Highpass2ndPassSample11",
        "Highpass2ndPassSample15", "Highpass2ndPassSample19", "Highpass2ndPassSample23"};
    // Maps 3, 7, ..., 23 to 0 to 5, for example 11 to 2. The tables hold six names each, so tap
    // rejects other counts before calling this.
    const int32_t index = (n - 3) / 4;
    return EkGpuProgram(vertices[index], secondPass ? secondPasses[index] : firstPasses[index]);
}

} // namespace

SEkSurfaceBlurTaps SEkSurfaceBlurTaps::forRadius(float radius)
{
    SEkSurfaceBlurTaps taps;
    // NaN and infinity become 0, not the upper limit.
    const float r = std::isfinite(radius) ? std::fmin(std::fmax(radius, 0.0f), 20.0f) : 0.0f;
    taps.radius = r;
    taps.c = 3 + 2 * int32_t(std::trunc(r / 2.0f));
    taps.m = taps.c / 2;
    // Programs exist only for odd m. Radius 5 gives c = 7, m = 3 and n = 7; radius 6 gives c = 9,
    // m = 4 and therefore n = 11.
    taps.n = taps.m % 2 ? taps.c : taps.c + 2;
    const float m = float(taps.m);
    // Rounds the step to whole pixels and compares the reach: radius 2 with m = 2 gives 1 x 2, an
    // exact match, while radius 5 with m = 3 gives 2 x 3 = 6, off by 1.
    taps.wholeStep = std::fabs(std::trunc(r / m + 0.5f) * m - r) < 0.01f;
    return taps;
}

float SEkSurfaceBlurTaps::normFactor(double threshold)
{
    return 1.0f / float(threshold * 2.5);
}

CEkSurfaceBlurPrograms::STap* CEkSurfaceBlurPrograms::tap(int32_t n, int32_t variant)
{
    if (n < 3 || n > kMaxTaps || (n - 3) % 4)
        return nullptr;
    // Map nodes do not move, so a pointer returned earlier survives the adding of other tap
    // counts.
    auto found = m_taps.find(n);
    if (found == m_taps.end())
        found = m_taps.emplace(n, STap{CEkGpuEffectProgram(surfaceTapProgram(n, m_secondPass)), {}})
                    .first;
    STap& made = found->second;
    if (!made.program.build(variant))
        return nullptr;
    // The buffer is created once per tap count and shared by its variants. Without a current
    // context it stays empty, the result is null, and a later call tries again.
    if (!made.uniforms) {
        if (CXraContext* context = CXraContext::GetCurrentContext())
            made.uniforms = CXraRef<CXraBuffer>::Adopt(context->CreateBuffer(
                XraBufferUniform, XraBufferUpdateDynamic, kSurfaceBlurTapsUniformBytes));
    }
    return made.uniforms ? &made : nullptr;
}

void CEkSurfaceBlurPrograms::release()
{
    // Programs are released explicitly before clear drops the entries along with their buffer
    // references; pointers from tap are invalid afterwards.
    for (auto& [n, made] : m_taps)
        made.program.release();
    m_taps.clear();
}
