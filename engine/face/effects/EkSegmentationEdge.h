#pragma once

#include "engine/effects/color/EkSampledPatternEffect.h"

// "segmentation edge": the input's alpha, blurred outwards by the dependent
// "gaussian blur" at the radius "Width", becomes a premultiplied edge of
// "Color" wherever it falls outside the opaque region; the rest of the
// output is transparent black.
class CEkSegmentationEdge : public CEkSampledPatternEffect {
public:
    CEkSegmentationEdge();

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    // Blurs `alpha` into `blurred`. Without the blur the render fails with a
    // copy of the input rather than turning an old picture of the pool into an edge.
    EkResult blurAlpha(IEkVideoFrame* alpha, IEkVideoFrame* blurred, float width);

    CEkGpuEffectProgram m_alphaProgram;
    CEkGpuEffectProgram m_edgeProgram;
};
