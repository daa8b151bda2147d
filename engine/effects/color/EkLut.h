#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/color/EkLutTable.h"
#include "engine/effects/color/EkRecentlyUsedCache.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraSampler.h"

// "lut": maps every pixel through a 3D lookup table read from a LUT file or a PNG of square tiles,
// blended with the input by an intensity. The output's rectangle is not asked of the effect.
class CEkLutDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamDataFilePath = 100, // a file path
        ParamIntensity = 200,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xC3; }

protected:
    void defineParameters() override;
};

// Tables are read once per path and kept as textures, the 16 most recently used of them. Tables
// of uniform levels are sampled directly, others through a shaper that finds each channel's
// place among the levels, PNG tables by their tiles. Colour is looked up straight and
// premultiplied again, so a half-transparent pixel moves toward the table colour by half.
class CEkLut : public CEkGpuPatternEffect {
public:
    CEkLut();

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    void releaseCachedResources() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    SEkLutTable* table(const CEkString& path);
    CXraSampler* sampler(uint32_t slot, bool linear);

    CEkRecentlyUsedCache<SEkLutTable> m_tables;
    CEkGpuEffectProgram m_stripProgram;
    CEkGpuEffectProgram m_shapedStripProgram;
    CEkGpuEffectProgram m_tilesProgram;
    CXraRef<CXraBuffer> m_stripUniforms;
    CXraRef<CXraBuffer> m_shapedStripUniforms;
    CXraRef<CXraBuffer> m_tilesUniforms;
    // Slots 0 to 2, nearest then linear.
    CXraRef<CXraSampler> m_samplers[3][2];
};
