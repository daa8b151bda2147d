#pragma once

#include "engine/effects/color/EkGpuEffectProgram.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraSampler.h"
#include "engine/render/api/XraTexture.h"

#include <array>
#include <memory>

class CEkEffectImageTextureCache;
class CEkParticleDescRegistry;
class CEkParticleSpriteTableCache;
class CEkParticleSystemContext;
struct SEkParticleRenderData;

// "particle": copies its input into the output and draws over it the
// particles of the system its context holds, then those of each child
// system in order. Every emitter and sub-emitter description is one draw of
// one of three programs (simple, life tables, rotation) over vertices that
// carry each particle's spawn state; motion, size and fading are computed
// on the GPU.
class CEkParticleSystem : public CEkBaseGPUVideoEffect {
public:
    CEkParticleSystem();
    ~CEkParticleSystem() override;

    // Drops the atlases and images; the AR scene calls it when its scene changes.
    void releaseCachedTextures();

    // Counters for tests and benchmarks: draws issued, atlas lookups that
    // found a built atlas, and particles of the last draw.
    int64_t drawCount() const { return m_drawCount; }
    int64_t spriteTableHits() const;
    int64_t lastDrawnParticles() const { return m_lastDrawnParticles; }

protected:
    void buildPipelines() override;
    void preloadResources(IEkEffectContext* context, IEkEffectSettings* settings,
                          const SEkEffectOutputSpec* spec, bool estimateOnly) override;
    EkResult InitRenderer() override;
    void releaseRenderer() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;
    void releaseCachedResources() override;
    // One context's pass: the input copied into the output (unless they are
    // the same frame) and the context's particles drawn over it.
    virtual EkResult renderContext(IEkVideoFrame* input, IEkVideoFrame* output,
                                   IEkEffectSettings* settings, CEkParticleSystemContext* context);

private:
    // What one context pass draws with.
    struct SFrame {
        int32_t timeMs = 0;
        int32_t target = 0; // 0 RGBA8 output, 1 RGBA16F
        CEkString baseDirectory;
    };

    bool prepareFrame(IEkVideoFrame* input, IEkVideoFrame* output, IEkEffectSettings* settings,
                      CEkParticleSystemContext* context, SFrame& frame);
    void loadDescription(IEkEffectSettings* settings, CEkParticleSystemContext* context);
    CEkString baseDirectory(IEkEffectSettings* settings, CEkParticleSystemContext* context) const;
    bool writeFrameUniforms(IEkVideoFrame* input, IEkVideoFrame* output,
                            IEkEffectSettings* settings, CEkParticleSystemContext* context,
                            const SFrame& frame);
    EkResult copyInputToOutput(IEkVideoFrame* input, IEkVideoFrame* output);
    void drawRenderData(SEkParticleRenderData& data, const SFrame& frame, IEkVideoFrame* output);
    CXraTexture* spriteTexture(SEkParticleRenderData& data, const SFrame& frame);
    CXraTexture* colorTable(SEkParticleRenderData& data);
    // The shared quad indices of the width for `indexCount`, grown in blocks
    // of 1024 quads; null when none can be made.
    CXraBuffer* ensureIndices(int32_t indexCount, bool index32);
    CEkGpuEffectProgram& program(int32_t kind) { return m_programs[size_t(kind)]; }
    IEkVideoFrame* allocateIntermediateFrame(IEkVideoFrame* like);

    std::unique_ptr<CEkEffectImageTextureCache> m_imageCache;
    bool m_supports32BitIndices = false;
    int32_t m_maxTextureSize = 0;
    std::unique_ptr<CEkParticleSpriteTableCache> m_spriteTables;
    CXraRef<CXraTexture> m_defaultColorTable;
    CXraRef<CXraBuffer> m_copyQuad;
    std::array<CEkGpuEffectProgram, 3> m_programs;
    CXraRef<CXraBuffer> m_frameUniforms;
    CXraRef<CXraBuffer> m_drawUniforms;
    CXraRef<CXraBuffer> m_indices16;
    CXraRef<CXraBuffer> m_indices32;
    CXraRef<CXraSampler> m_copySampler;
    CXraRef<CXraSampler> m_spriteSampler;
    CXraRef<CXraSampler> m_colorTableSampler;
    std::unique_ptr<CEkParticleDescRegistry> m_registry;
    int64_t m_drawCount = 0;
    int64_t m_lastDrawnParticles = 0;
};
