#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/framework/EkGpuBufferHolder.h"
#include "engine/render/api/XraSampler.h"
#include "engine/render/api/XraTexture.h"

// "blend with mask": mixes a background (input 0) and a foreground (input 1)
// by the alpha of a mask (input 2).
class CEkBlendWithMaskDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamBlackBackground = 100,
        ParamInverseMask = 200,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0x43; }
    int32_t getMinInputCount() override { return 3; }
    int32_t getMaxInputCount() override { return 3; }

protected:
    void defineParameters() override;
};

// One draw: background where the mask's alpha is 0, foreground where it is 1,
// the linear mix between. Each input is sampled upright in its own
// orientation and stretched over the whole output; a mask of the output's
// size is read texel for texel, any other size between its texels.
class CEkBlendWithMask : public CEkGpuPatternEffect {
public:
    CEkBlendWithMask();

protected:
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    enum Input : uint32_t { Background = 0, Foreground = 1, Mask = 2, InputCount = 3 };

    // The quad's vertices and the inversion flag, in buffers kept between frames.
    bool writeFrameData(CXraTexture* const (&sources)[InputCount], bool inverse);

    CXraRef<CXraSampler> m_samplers[InputCount];
    CXraRef<CXraSampler> m_linearSampler;
    CEkGpuBufferHolder m_vertexBuffer;
    CEkGpuBufferHolder m_uniformBuffer;
    CEkGpuEffectProgram m_program;
    CXraRef<CXraTexture> m_blackTexture; // opaque black, the background's stand-in
};
