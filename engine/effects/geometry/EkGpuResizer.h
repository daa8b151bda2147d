#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/effects/geometry/EkGpuResizerGeometry.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraSampler.h"

class CXraBuffer;
class CXraTexture;

// Parameters of "gpu_resizer".
enum EkGpuResizerParam : int32_t {
    EkGpuResizerParamScale = 100,      // float, scale about the source's centre
    EkGpuResizerParamPan = 200,        // float -1 to 1
    EkGpuResizerParamScan = 300,       // float 0 (fit) to 1 (fill)
    EkGpuResizerParamBackground = 400, // colour, straight alpha
    EkGpuResizerParamOpacity = 500,    // float 0 to 1
    EkGpuResizerParamMirror = 600,     // bool, mirror left to right
};

// "gpu_resizer": draws one GPU frame into another of any size, pixel aspect
// ratio, proxy scale and display rotation; the flags of Render choose the
// placement (EkGpuResizerFlags).
class CEkGPUResizerDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    // GPU effect; the input's geometry is free, created only with a resource manager.
    int32_t getFlags() override { return 0x1; }

protected:
    void defineParameters() override;
};

class CEkGPUResizer : public CEkBaseGPUVideoEffect {
protected:
    bool isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings*, IEkEffectContext*, int32_t,
                    uint32_t*) override
    {
        return false;
    }
    void buildPipelines() override;
    EkResult InitRenderer() override;
    void releaseRenderer() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t flags) override;
    // Rotation is the resizer's own business.
    bool ignoresDisplayRotation() override { return true; }

private:
    struct SDraw;

    EkResult draw(IEkVideoFrame* source, IEkVideoFrame* output, IEkEffectSettings* settings,
                  int32_t flags);
    // A mipmapped copy of the source wrapped as a frame, or null.
    EkResult mipmappedCopy(IEkVideoFrame* source, IEkVideoFrame** copy);
    static void writeUniforms(const SDraw& draw, CXraBuffer* uniforms);
    // The source quad's corners, sampled the way the texture's rows run.
    static void writeVertices(const SDraw& draw, CXraTexture* texture, CXraBuffer* vertices);

    CXraRef<CXraSampler> m_nearestSampler;
    CXraRef<CXraSampler> m_linearSampler;
    CXraRef<CXraSampler> m_mipmapSampler;
};
