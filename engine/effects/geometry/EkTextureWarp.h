#pragma once

#include "engine/core/geometry/EkTransform.h"
#include "engine/effects/color/EkGpuEffectProgram.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraSampler.h"

#include <memory>

class CEkPathTextureSource;

// "texture warp": colour-dodges an image (still or CAF sequence) over the video, displaced by the
// video's luma.
class CEkTextureWarpDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamTexFilePath = 100,       // a file path; empty is an identity
        ParamShiftVectorByLuma = 200, // texture-coordinate shift per unit of luma
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// Samples the overlay at each pixel's position moved along the shift by the
// video's luma and dodges the video with it. A path ending in ".caf" plays
// the sequence's frame at the effect time; any other path is a still image.
// Without an overlay the render fails and leaves the output untouched.
class CEkTextureWarp : public CEkBaseGPUVideoEffect {
public:
    CEkTextureWarp();
    ~CEkTextureWarp() override;

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    void buildPipelines() override;
    EkResult InitRenderer() override;
    void releaseRenderer() override;
    void releaseCachedResources() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;

private:
    // (u, v) -> (u, 1 - v): the video sampled the other way up.
    CEkTransform m_flipTransform;
    CEkGpuEffectProgram m_program;
    std::unique_ptr<CEkPathTextureSource> m_overlays;
    CXraRef<CXraBuffer> m_uniformBuffer;
    CXraRef<CXraSampler> m_linearSampler;
    CXraRef<CXraSampler> m_nearestSampler;
};
