// The particle context's drawing steps, kept beside the renderer so that
// the simulation stays free of the render API.
#include "engine/render/worker/EkEffectImageTextureCache.h"
#include "engine/storyboard3d/particles/EkParticleEmitter.h"
#include "engine/storyboard3d/particles/EkParticleSystemContext.h"
#include "engine/storyboard3d/particles/EkParticleSystemDesc.h"
#include "engine/storyboard3d/particles/render/EkParticleVertices.h"

namespace {

// Calls draw(renderData, lists) for the emitter's own particles, then for
// each sub-emitter description with live instances, skipping descriptions
// without sources.
template <typename Visit>
void forEachRenderData(CEkParticleEmitter& emitter, Visit visit)
{
    SEkParticleRenderData& own = emitter.renderData();
    if (!own.desc->sources.empty())
        visit(own, EkParticleLists{&emitter.particles()});
    for (const auto& list : emitter.subLists()) {
        if (list->instances.empty() || list->desc->sources.empty())
            continue;
        EkParticleLists lists;
        // The particles of all live instances of one description are gathered here, so they share
        // one vertex buffer and one draw.
        for (const auto& instance : list->instances)
            lists.push_back(&instance->particles());
        visit(*list, lists);
    }
}

} // namespace

// Loads the image or atlas of each visited render data before vertices are built and drawn.
// Sources can be read with front() because the visitor skips descriptions without any.
void CEkParticleSystemContext::prepareTextures(CEkEffectImageTextureCache& images,
                                               CEkParticleSpriteTableCache& tables,
                                               int32_t maxTextureSize,
                                               const CEkString& baseDirectory)
{
    for (const auto& emitter : m_emitters)
        forEachRenderData(*emitter, [&](SEkParticleRenderData& data, const EkParticleLists&) {
            if (!data.desc->usesSpriteTable) {
                // The cache keeps the texture; drawing finds it there.
                CXraTexture* texture = nullptr;
                // Only the first source is loaded, under the same key that
                // CEkParticleSystem::spriteTexture looks up later. The reference returned here is
                // dropped at once.
                images.getImageTexture(baseDirectory + data.desc->sources.front(), &texture,
                                       nullptr);
                CXraRef<CXraTexture>::Adopt(texture);
                return;
            }
            SEkParticleRenderGpu& gpu = EkParticleRenderGpu(data);
            const SEkParticleSpriteTable* table =
                EkBuildParticleSpriteTable(*data.desc, tables, maxTextureSize, baseDirectory);
            // A failed build clears the old table, so the draw finds no texture and is skipped
            // instead of showing an outdated atlas. An unchanged texture means the stored table
            // still fits and needn't be copied.
            if (!table)
                gpu.spriteTable = SEkParticleSpriteTable();
            else if (gpu.spriteTable.texture.Get() != table->texture.Get())
                gpu.spriteTable = *table;
        });
}

// Must run after prepareTextures for the same frame, because the texture corners written into the
// vertices come from the sprite table set there. The time is passed on in seconds, the unit that
// the frame uniforms use too.
void CEkParticleSystemContext::buildVertexBuffers(int32_t timeMs)
{
    const float time = float(timeMs) / 1000.0f;
    for (const auto& emitter : m_emitters)
        forEachRenderData(*emitter, [&](SEkParticleRenderData& data, const EkParticleLists& lists) {
            EkWriteParticleRenderData(data, lists, time);
        });
}
