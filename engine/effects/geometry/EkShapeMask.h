#pragma once

#include "engine/effects/color/EkGpuEffectProgram.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/effects/framework/EkDependentEffectsDescriptor.h"
#include "engine/effects/framework/EkGpuBufferHolder.h"
#include "engine/render/api/XraSampler.h"

struct SEkMaskMesh;
struct SEkShapeMaskRenderParams;

// "shape mask": draws the vector regions of a CEkMaskGeneratorRegionInfo as
// a soft-edged mask. It lists "gaussian blur" but never renders it.
class CEkShapeMaskDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamRegionInfo = 200,
        ParamFeatherWidth = 100,
        ParamInnerIntensity = 150,
        ParamKeepRGB = 300,
        ParamInverseRegion = 400,
        ParamCoordinateSystem = 500, // "timeline" (any case) or normalised device coordinates
        ParamFeatherCompensation = 600,
    };

    explicit CEkShapeMaskDesc(const char* name);
    int32_t getFlags() override { return 0x43; }
    void CreateArbitraryData(int32_t id, CEkFxArbitraryData** data) override;

protected:
    void defineParameters() override;
};

// Tessellates every region on the host into a mesh whose intensity falls
// from the inside to 0 across the feather band, and draws the meshes into
// the output, several regions combined by their per-pixel maximum (by max
// blending where the context has it, else through intermediate frames).
// The mask is white with the intensity in every channel, optionally
// inverted, or multiplies the input picture ("Keep RGB").
class CEkShapeMask : public CEkBaseGPUVideoEffect {
public:
    CEkShapeMask();

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    void buildPipelines() override;
    EkResult InitRenderer() override;
    void releaseRenderer() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;

private:
    // Copy modes: the input times the mask's alpha, or the mask taken from white.
    enum CopyMode : int32_t { CopyApply = 0, CopyInvert = 1 };

    bool ensurePrograms(int32_t variant);
    EkResult draw(IEkVideoFrame* input, IEkVideoFrame* output,
                  const SEkShapeMaskRenderParams& params, int32_t variant);
    // The regions' union drawn into `target`.
    EkResult accumulate(IEkVideoFrame* target, const SEkShapeMaskRenderParams& params,
                        int32_t variant);
    EkResult allocateFrame(IEkVideoFrame* like, int32_t variant, IEkVideoFrame** frame);
    EkResult drawMesh(const SEkMaskMesh& mesh, IEkVideoFrame* target, bool clear, int32_t variant);
    EkResult combine(IEkVideoFrame* first, IEkVideoFrame* second, IEkVideoFrame* target,
                     int32_t variant);
    EkResult copy(IEkVideoFrame* source, IEkVideoFrame* target, CopyMode mode, int32_t variant);

    CXraRef<CXraSampler> m_samplers[2];
    CEkGpuEffectProgram m_copyPrograms[2]; // by copy mode
    CEkGpuEffectProgram m_maskBlendProgram;
    CEkGpuBufferHolder m_indexBuffer;
    CEkGpuBufferHolder m_vertexBuffer;
    CEkGpuEffectProgram m_maskPrograms[2]; // without and with max blending
    bool m_blendMinMax = false;
};
