#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkDependentEffectsDescriptor.h"
#include "engine/effects/framework/EkGpuBufferHolder.h"
#include "engine/render/api/XraSampler.h"

struct SEkMouthBand;

// "local highlight": a glossy highlight on the mouth of a projected 3-D face,
// where the picture is lighter than its "gaussian blur".
class CEkLocalHighlightEffectDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamModelMatrix = -1000, // 16 floats, else the identity
        ParamStrength = 100,
        ParamFieldOfView = 200, // degrees
        ParamFace = 300,        // CEkStoryboard3DFakeFaceLandmarks
        ParamUnused = 400,
    };

    explicit CEkLocalHighlightEffectDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"gaussian blur"})
    {
    }
    int32_t getFlags() override { return 0xE3; }
    void CreateArbitraryData(int32_t id, CEkFxArbitraryData** data) override;

protected:
    void defineParameters() override;
};

// The blur runs at half the output size in 8 bits; the gloss pass draws only
// the twenty triangles of the mouth band over a copy of the input.
class CEkLocalHighlightEffect : public CEkGpuPatternEffect {
public:
    CEkLocalHighlightEffect();

    // The "gaussian blur" radius for a face of that half width in clip space.
    static double blurRadius(float halfFaceWidth);

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    EkResult drawBand(IEkVideoFrame* input, IEkVideoFrame* blurred, IEkVideoFrame* output,
                      const SEkMouthBand& band, float strength, int32_t variant);

    CEkGpuEffectProgram m_bandProgram;
    CXraRef<CXraSampler> m_nearestSampler;
    CXraRef<CXraSampler> m_linearSampler;
    CXraRef<CXraBuffer> m_uniforms;
    // Grown on demand, kept while the band fits.
    CEkGpuBufferHolder m_vertices;
    CEkGpuBufferHolder m_indices;
};
