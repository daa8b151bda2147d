#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/render/api/XraSampler.h"
#include "engine/media/frames/EkVideoFrameRef.h"

#include <cstdint>

// "segmentation": cuts a person (type "background") or the sky ("sky") out
// of the frame. The human detector pool gives a small 8-bit mask; it is
// copied (inverted when asked) into a frame of its size, blurred at half
// size, followed along its "tangent field" by a line integral into a smooth
// matte at the output size, and the input is multiplied by that matte
// (or the matte itself is written). Without a pool, a detector or a mask
// the input is copied and the render answers EkErrUnexpected.
class CEkSegmentation : public CEkGpuPatternEffect {
public:
    CEkSegmentation();
    ~CEkSegmentation() override;

    // The detector pool registration, -1 while there is none.
    int32_t detectorClientId() const { return m_detectorClientId; }

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    // The mask of kind 0 or 1 for a host copy of the input, or null.
    CEkVideoFrameRef detectMask(IEkVideoFrame* input, int32_t kind);
    // M into the matte: blur at half size, tangent field, line integral.
    EkResult renderMatte(IEkVideoFrame* mask, IEkVideoFrame* output, int32_t variant);
    // The input as it is, when no matte can be made.
    void copyInput(IEkVideoFrame* input, IEkVideoFrame* output, int32_t variant);
    // Both "gaussian blur" and "tangent field" are there.
    bool hasDependents();
    EkResult runDependent(const char* name, IEkVideoFrame* source, IEkVideoFrame* target,
                          float blurRadius);

    CEkGpuEffectProgram m_maskCopy;
    CEkGpuEffectProgram m_invertingMaskCopy;
    CEkGpuEffectProgram m_lineIntegral;
    CEkGpuEffectProgram m_maskedCopy;
    CEkGpuEffectProgram m_inputCopy;
    CXraRef<CXraBuffer> m_uniforms;
    CXraRef<CXraSampler> m_nearest;
    CXraRef<CXraSampler> m_linear;
    CXraRef<CXraSampler> m_linearSecond;
    int32_t m_detectorClientId = -1;
    float m_gaussianWeights[9] = {};
};

// The segmentation kind of a "Segment Type" text: "background" 0, "sky" 1,
// anything else -1.
int32_t EkSegmentationKind(const CEkString& type);
// Nine Gaussian weights around index 4 for a sigma (0: (9 - 1) / 2 x 0.75),
// normalised to sum 1.
void EkSegmentationGaussianWeights(float sigma, float weights[9]);
