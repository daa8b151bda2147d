// Recolouring of model textures by the scene's texture controls: the image
// texture runs through a storyboard filter ("fillColor" or "colorOffset")
// once per frame and path, and the drawing takes the filtered frame.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/worker/EkEffectImageTextureCache.h"
#include "engine/storyboard/EkStoryboardEffectDescRegistry.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"
#include "engine/storyboard/effects/chain/EkStoryboardFilterChain.h"
#include "engine/storyboard/effects/instances/EkStoryboardInstanceContextCache.h"
#include "engine/storyboard3d/effect/EkStoryboard3D.h"
#include "engine/storyboard3d/effect/EkStoryboard3DFrameState.h"
#include "engine/storyboard3d/effect/EkStoryboard3DLayerDrawer.h"
#include "engine/storyboard3d/scene/EkStoryboard3DSceneEnvironment.h"

// The effects stay alive with the chain, so each recolouring only changes a colour. Members are
// destroyed in reverse order: the instance contexts go before the effects whose addresses they are
// kept by.
struct CEkStoryboard3DLayerDrawer::SRecolorFilters {
    CEkStoryboardFilterChain chain;
    // The parsed effects the chain runs: fill, then offset.
    std::unique_ptr<SEkStoryboardEffectInfo> fill;
    std::unique_ptr<SEkStoryboardEffectInfo> offset;
    // After the effects: the instance contexts are kept by their address.
    CEkStoryboardInstanceContextCache instances{false, {}, nullptr};

    explicit SRecolorFilters(IEkVideoEffectResourceManager* manager) : chain(manager) {}
    // The body runs before any member is destroyed, so the filters are released while the effects
    // and instances still exist.
    ~SRecolorFilters() { chain.releaseFilters(); }
};

// Here, where the recolouring filters are a complete type.
CEkStoryboard3DLayerDrawer::CEkStoryboard3DLayerDrawer(CEkStoryboard3D& effect) : m_effect(effect)
{
}

CEkStoryboard3DLayerDrawer::~CEkStoryboard3DLayerDrawer() = default;

// The filters are built again by the next recolouring that needs them.
void CEkStoryboard3DLayerDrawer::releaseRecolorFilters()
{
    m_recolorFilters.reset();
}

// Builds the filters on first use and returns them borrowed. A failure is not remembered, so the
// next call tries again.
CEkStoryboard3DLayerDrawer::SRecolorFilters* CEkStoryboard3DLayerDrawer::recolorFilters()
{
    if (m_recolorFilters)
        return m_recolorFilters.get();
    SEkStoryboardEffectDescRegistry* types = m_effect.sceneRegistry().effectTypes.get();
    const SEkStoryboardEffectDesc* fill = types->find(CEkString("fillColor"));
    const SEkStoryboardEffectDesc* offset = types->find(CEkString("colorOffset"));
    if (!fill || !offset || !m_effect.cacheManager()) {
        ekCritical("The texture recolouring filters are not available!");
        return nullptr;
    }
    auto made = std::make_unique<SRecolorFilters>(m_effect.cacheManager());
    made->chain.initFilters(&m_effect, {fill, offset});
    if (made->chain.filterCount() != 2)
        return nullptr; // logged by the chain
    made->fill = std::make_unique<SEkStoryboardEffectInfo>(types, fill);
    made->offset = std::make_unique<SEkStoryboardEffectInfo>(types, offset);
    // Stored only when complete, so a set with a missing filter is dropped with `made` and never
    // reused.
    m_recolorFilters = std::move(made);
    return m_recolorFilters.get();
}

void CEkStoryboard3DLayerDrawer::recolorTexture(SEkStoryboard3DFrameState& frame,
                                                CEkStoryboard3DEffectContext*,
                                                const CEkString& path, const SEkColor& color,
                                                bool offset)
{
    // Tests for the entry, not for a frame in it, so a path whose filter run gave nothing is not
    // tried again in this frame.
    if (frame.recoloredTextures.count(path))
        return;
    // This only looks the texture up and does not load it; refreshSceneTextures must have brought
    // it into the cache. The reference it returns is adopted below.
    CXraTexture* found = nullptr;
    if (!m_effect.imageTextureCache().findTexture(path, &found, nullptr, nullptr) || !found)
        return;
    const CXraRef<CXraTexture> texture = CXraRef<CXraTexture>::Adopt(found);
    SRecolorFilters* filters = recolorFilters();
    if (!filters)
        return;
    SEkStoryboardEffectInfo* effect = offset ? filters->offset.get() : filters->fill.get();
    // The effect object is shared by all paths, so the colour has to be set before each render or
    // the previous texture's colour would be used.
    effect->staticValues[CEkString("color")] = SEkFxParamVal::fromColor(color);
    IEkVideoFrame* filtered = nullptr;
    filters->chain.render({effect}, &filters->instances, frame.time, 1.0f, CEkString(),
                          texture.Get(), SEkRect{}, nullptr, &filtered);
    // The map takes its own reference, and the one received from the render is then released. An
    // empty result is stored as well, which marks the path as handled.
    frame.recoloredTextures[path] = CEkVideoFrameRef::share(filtered);
    if (filtered)
        filtered->Release();
}
