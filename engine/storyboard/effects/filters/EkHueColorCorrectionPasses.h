#pragma once

#include "engine/effects/color/EkGpuEffectProgram.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraSampler.h"

struct IEkVideoEffectResourceManager;
struct IEkVideoFrame;

// The values of one hue colour correction, as the filter reads them: hues
// in degrees, saturations and the saturation and value gains in percent.
struct SEkHueColorCorrectionParams {
    float hueGain = 0.0f;
    float saturationGain = 0.0f;
    float valueGain = 0.0f;
    float channelGain[3] = {1.0f, 1.0f, 1.0f};
    float channelOffset[3] = {0.0f, 0.0f, 0.0f};
    // Soft left, hard left, hard right, soft right.
    float hueRegion[4] = {-180.0f, -180.0f, 180.0f, 180.0f};
    float saturationRegion[4] = {0.0f, 0.0f, 100.0f, 100.0f};
};

// The GPU passes of the hue colour correction. A value gain of zero or more
// selects and corrects in one pass; a darkening one computes the selection
// weights, smooths them with a separable five-tap box filter over every
// fourth texel and then corrects by them, which softens the selection's
// edges. Programs are built per target variant on first use and kept until
// release().
class CEkHueColorCorrectionPasses {
public:
    CEkHueColorCorrectionPasses();

    // Takes the sampler and the uniform buffers; false without a current
    // render context.
    bool init();
    // Builds the RGBA8 variants of the four programs; the last one's result.
    bool buildPipelines();
    void release();

    // Draws `input` corrected into `output` (same rectangle and pixel aspect
    // ratio). A pass whose program cannot be built, or whose intermediate
    // frame cannot be allocated, is skipped with the ones after it.
    void render(const SEkHueColorCorrectionParams& params, IEkVideoFrame* input,
                IEkVideoFrame* output, IEkVideoEffectResourceManager* manager);

private:
    enum EProgram { Correct, Weight, Mean, Apply, ProgramCount };

    bool drawCorrection(const SEkHueColorCorrectionParams& params, IEkVideoFrame* input,
                        IEkVideoFrame* output, IEkVideoEffectResourceManager* manager);
    bool drawWeights(const SEkHueColorCorrectionParams& params, IEkVideoFrame* input,
                     IEkVideoFrame* output, IEkVideoEffectResourceManager* manager);
    bool drawMean(IEkVideoFrame* input, IEkVideoFrame* output, float stepX, float stepY,
                  IEkVideoEffectResourceManager* manager);
    bool drawApplied(const SEkHueColorCorrectionParams& params, IEkVideoFrame* input,
                     IEkVideoFrame* weights, IEkVideoFrame* output);
    // Draws `input` into `output` with a program of one texture, its uniform
    // buffer (already written) bound for `uniformStages`.
    bool drawSingleSource(EProgram program, uint32_t uniformStages, IEkVideoFrame* input,
                          IEkVideoFrame* output, IEkVideoEffectResourceManager* manager);

    CXraRef<CXraSampler> m_sampler;
    CEkGpuEffectProgram m_programs[ProgramCount];
    CXraRef<CXraBuffer> m_uniforms[ProgramCount];
    // The apply pass reads the input and the smoothed weights, each upright
    // in its own orientation, through one quad of two coordinate pairs.
    CXraRef<CXraBuffer> m_applyVertices;
};
