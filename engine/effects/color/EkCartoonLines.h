#pragma once

#include "engine/core/kernel/EkResult.h"
#include "engine/effects/color/EkGpuEffectProgram.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraSampler.h"

#include <vector>

class CEkCommonGpuPrograms;
class CXraTexture;
struct IEkVideoEffect;
struct IEkVideoEffectResourceManager;
struct IEkVideoFrame;

// The cartoon's lines: an extended difference of Gaussians of the smoothed
// half-size picture's luma becomes the alpha of the graded picture (or of a
// white one for the lines alone), the "tangent field" of that picture gives
// the flow, and the full-size output is the input with colour and lines
// integrated along the flow drawn over it.
class CEkCartoonLines {
public:
    struct SFrame {
        IEkVideoFrame* smoothed = nullptr;
        // Null for the lines alone.
        IEkVideoFrame* graded = nullptr;
        IEkVideoFrame* input = nullptr;
        IEkVideoFrame* output = nullptr;
        int32_t variant = 0;
        bool grayscale = false;
        float lineColourGain = 1.0f;
    };

    CEkCartoonLines();

    // Uniform buffers, samplers and weights on the current context.
    bool init();
    void release();
    // Whether the programs of the variant and mode are built.
    bool build(int32_t variant, bool strokeOnly);
    // Draws the lines of the frame; `tangentField` is the dependent effect.
    // The failure of a pass, an allocation or a missing tangent field.
    EkResult render(const SFrame& frame, IEkVideoEffectResourceManager* manager,
                    CEkCommonGpuPrograms* programs, IEkVideoEffect* tangentField);

    // The line colour of the frame's mode and gain.
    static void lineColour(bool grayscale, float gain, float colour[3]);

private:
    EkResult detectEdges(const SFrame& frame, CEkCommonGpuPrograms* programs,
                         IEkVideoFrame* firstPass, CXraTexture* lines);
    EkResult integrate(const SFrame& frame, CEkCommonGpuPrograms* programs, CXraTexture* lines,
                       IEkVideoFrame* flow);

    CEkGpuEffectProgram m_edgeFirstPass;
    // The second edge pass writes only alpha over the graded picture, or
    // every channel for the lines alone.
    CEkGpuEffectProgram m_edgeSecondPassAlpha;
    CEkGpuEffectProgram m_edgeSecondPassAll;
    CEkGpuEffectProgram m_copyOver;
    CEkGpuEffectProgram m_lineIntegral;
    CEkGpuEffectProgram m_lineIntegralAlpha;
    CXraRef<CXraBuffer> m_edgeUniforms;
    CXraRef<CXraBuffer> m_lineUniforms;
    CXraRef<CXraBuffer> m_lineAlphaUniforms;
    CXraRef<CXraSampler> m_nearestSampler;
    CXraRef<CXraSampler> m_linearSamplers[2];
    std::vector<float> m_narrowWeights;
    std::vector<float> m_wideWeights;
    std::vector<float> m_lineWeights;
};
