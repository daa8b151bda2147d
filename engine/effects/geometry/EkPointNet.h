#pragma once

#include "engine/core/geometry/EkTransform.h"
#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraSampler.h"

#include <memory>

class CEkPathTextureSource;

// "point net": a tiled image (still or CAF sequence) showing through where the picture is bright.
class CEkPointNetDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamTexFilePath = 100, // a file path; empty passes the frame through
        ParamTexScale = 200,    // tile width as a share of the output width
        ParamIntensity = 300,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// A pixel shows the tile's straight colour where the tile's luma reaches one
// minus the picture's luma times the intensity, black elsewhere, always with
// the picture's alpha. Tiles repeat across the frame at texScale of its
// width and keep their aspect ratio; a sequence's frame follows the effect
// time in a loop. A tile that cannot be read leaves the input in the output.
class CEkPointNet : public CEkGpuPatternEffect {
public:
    CEkPointNet();
    ~CEkPointNet() override;

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    void releaseCachedResources() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    CXraRef<CXraSampler> m_inputSampler;
    CXraRef<CXraSampler> m_tileSampler;
    CXraRef<CXraBuffer> m_uniforms;
    CEkGpuEffectProgram m_program;
    // (u, v) -> (u, 1 - v): the picture sampled the other way up.
    CEkTransform m_flipTransform;
    std::unique_ptr<CEkPathTextureSource> m_tiles;
};
