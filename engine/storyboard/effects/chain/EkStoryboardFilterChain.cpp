/*
 * Owns one set of filters and draws storyboard frames with them through GPU effects taken from the
 * resource manager. EkCreateStoryboardFilterChain picks the types from the registry, then builds
 * the chain and its filters; building pipelines is a separate call. A source passes through render
 * as wrapped texture, upright frame, moved frame and filtered frame, and a rotation or motion step
 * that fails leaves the previous frame in use. Frames are counted references: scoped holders drop
 * them on early returns, and take() hands one to the caller. After releaseFilters the chain holds
 * no filters, manager or allocator.
 */
#include "engine/storyboard/effects/chain/EkStoryboardFilterChain.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkHalfFloatFrame.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/frames/EkXraTextureVideoFrameWrapper.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/image/EkVideoFrameRect.h"
#include "engine/storyboard/EkStoryboardEffectDescRegistry.h"
#include "engine/storyboard/EkStoryboardPluginCatalog.h"
#include "engine/storyboard/effects/EkStoryboardFilterNames.h"
#include "engine/storyboard/effects/chain/EkHeldUnknown.h"
#include "engine/storyboard/effects/chain/EkStoryboardImageMotion.h"
#include "engine/storyboard/effects/filters/EkStoryboardFilterFactory.h"
#include "engine/storyboard/effects/filters/EkStoryboardHueColorCorrection.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Setting keys of the compositor effect; both take an array with one entry per layer.
constexpr int32_t kCompositorModes = -100;
constexpr int32_t kCompositorOpacities = -200;
// Setting keys of the 2D transform effect, one float each, written by applyMotion from an
// SEkRoiTransform.
constexpr int32_t kTransformScaleX = 100;
constexpr int32_t kTransformScaleY = 200;
constexpr int32_t kTransformAnchorX = 400;
constexpr int32_t kTransformAnchorY = 500;
constexpr int32_t kTransformTranslationX = 600;
constexpr int32_t kTransformTranslationY = 700;
// Valid storyboard modes run from 0 to this count minus one, that is 0 to 18.
constexpr int32_t kStoryboardBlendingModeCount = 19;

// What a frame needs to be placed on the canvas. The 1:1 ratios are the values that stand if a
// getter writes nothing, since geometryOf does not look at the getters' results.
struct SFrameGeometry {
    SEkImagePosition rect;
    SEkRational pixelAspectRatio{1, 1};
    SEkRational proxyScale{1, 1};
};

SFrameGeometry geometryOf(IEkVideoFrame* frame)
{
    SFrameGeometry geometry;
    frame->GetImagePosition(&geometry.rect);
    frame->GetPixelAspectRatio(&geometry.pixelAspectRatio);
    frame->GetProxyScale(&geometry.proxyScale);
    return geometry;
}

// Bounds with pixel aspect ratio and proxy scale applied, so that frames of different pixel sizes
// can be compared in render.
SEkRect scaledBoundsOf(IEkVideoFrame* frame)
{
    const SFrameGeometry g = geometryOf(frame);
    return EkVideoFrameRectToScaledBounds(g.rect, g.pixelAspectRatio, g.proxyScale);
}

// Keeps a half-float frame in half float when it is redrawn, so that rotation and motion do not
// cut its precision to 8 bits.
int32_t gpuFormatLike(IEkVideoFrame* frame)
{
    return EkIsHalfFloatFrame(frame) ? EK_PIXFMT_TEXTURE_RGBA16F : EK_PIXFMT_TEXTURE_RGBA8;
}

// The rectangle that lies in `to` as `rect` lies in `from`, edge by edge.
SEkRect remapped(const SEkRect& rect, const SEkRect& from, const SEkRect& to)
{
    // With from spanning 0 to 100 and to spanning 0 to 50, an edge at 25 lands on 12.5. Edges
    // outside from are extrapolated, not clamped. The from rectangle must have a width and a
    // height, because both are divisors.
    auto x = [&](float value) {
        return to.left + (value - from.left) / (from.right - from.left) * (to.right - to.left);
    };
    // Measured up from the bottom edge, as top is the larger y in these rectangles.
    auto y = [&](float value) {
        return to.bottom + (value - from.bottom) / (from.top - from.bottom) * (to.top - to.bottom);
    };
    return {x(rect.left), y(rect.top), x(rect.right), y(rect.bottom)};
}

// The storyboard filter types to make filters for, in table order, then
// the loaded filter plug-ins; each missing or unfit type is logged.
std::vector<const SEkStoryboardEffectDesc*>
filterTypesOf(const SEkStoryboardEffectDescRegistry& registry)
{
    std::vector<const SEkStoryboardEffectDesc*> types;
    for (const CEkString& name : EkStoryboardFilterTypeNames()) {
        const SEkStoryboardEffectDesc* type = registry.find(name);
        if (!type)
            ekCritical("Invalid effect name %s", name.toUtf8().constData());
        else if (type->category != SEkStoryboardEffectDesc::Filter)
            ekCritical("Effect %s is not a filter!", name.toUtf8().constData());
        else
            types.push_back(type);
    }
    // The catalogue may be null; the loop condition tests it, so that only the built-in types are
    // returned then.
    const IEkStoryboardPluginCatalog* plugins = EkStoryboardPluginCatalog();
    for (unsigned i = 0; plugins && i < plugins->pluginCount(); ++i) {
        if (!plugins->isFilterPlugin(i))
            continue;
        // Plug-in types are registered under the prefix followed by the plug-in's identifier, and
        // the same full name later becomes the key in the filter map.
        const CEkString name = CEkString(EkStoryboardPluginTypePrefix) +
                               CEkString::fromLatin1(plugins->pluginIdentifier(i));
        if (const SEkStoryboardEffectDesc* type = registry.find(name))
            types.push_back(type);
        else
            ekCritical("Invalid effect name %s", name.toUtf8().constData());
    }
    return types;
}

} // namespace

// A null manager is accepted: the allocator then stays null too, and motion, rotation and
// compositing give up early while the filter map still works.
CEkStoryboardFilterChain::CEkStoryboardFilterChain(IEkVideoEffectResourceManager* manager)
    : resourceManager(manager)
{
    if (resourceManager) {
        resourceManager->AddRef();
        resourceManager->GetGpuVideoFrameAllocator(&frameAllocator);
    }
}

// Harmless after an explicit releaseFilters, which leaves the containers empty and both pointers
// null.
CEkStoryboardFilterChain::~CEkStoryboardFilterChain()
{
    releaseFilters();
}

// Only the hue colour correction is made here; every other name goes on to the built-in factory,
// whose result is returned unchanged, null included.
CEkStoryboardBaseFilter*
CEkStoryboardFilterChain::createFilterByName(const CEkString& typeName,
                                             const SEkStoryboardEffectDesc* type,
                                             IEkVideoEffectResourceManager* manager)
{
    if (typeName == CEkString("hueColorCorrection"))
        return new CEkStoryboardHueColorCorrection(type, manager);
    return EkCreateBuiltinStoryboardFilter(typeName, type, manager);
}

void CEkStoryboardFilterChain::initFilters(IEkVideoEffect* hostEffect,
                                           const std::vector<const SEkStoryboardEffectDesc*>& types,
                                           const FilterFactory& factory)
{
    for (const SEkStoryboardEffectDesc* type : types) {
        // The unique_ptr owns the filter at once, so both continue paths below destroy it.
        std::unique_ptr<CEkStoryboardBaseFilter> filter(factory(type->name, type, resourceManager));
        if (!filter) {
            ekCritical("Failed to create effect %s", type->name.toUtf8().constData());
            continue;
        }
        // The host is set before initRenderer runs, so that the renderer's set-up can already rely
        // on it.
        filter->setHostEffect(hostEffect);
        if (!filter->initRenderer(hostEffect)) {
            ekCritical("Failed to init effect %s", type->name.toUtf8().constData());
            continue;
        }
        // emplace keeps the entry already there, so the first filter of a repeated type name wins.
        // The map is unordered: later passes over it do not follow the order of types.
        filters.emplace(type->name, std::move(filter));
    }
}

void CEkStoryboardFilterChain::buildPipelines()
{
    for (auto& [name, filter] : filters)
        filter->buildPipelines();
}

void CEkStoryboardFilterChain::trimCaches()
{
    for (auto& [name, filter] : filters)
        filter->releaseCachedResources();
}

// Works from the users down to what they use: renderers first, while the filters and the manager
// still exist, then the filters, then the allocator, then the manager that supplied it. Clearing
// the pointers makes a second call do nothing.
void CEkStoryboardFilterChain::releaseFilters()
{
    for (auto& [name, filter] : filters)
        filter->releaseRenderer();
    filters.clear();
    blendModes.clear();
    // Reset together with the table; otherwise mapBlendingMode would take the emptied table as
    // built and reject every mode.
    blendTableBuilt = false;
    if (frameAllocator) {
        frameAllocator->Release();
        frameAllocator = nullptr;
    }
    if (resourceManager) {
        resourceManager->Release();
        resourceManager = nullptr;
    }
}

// The chain keeps ownership; the pointer is good until releaseFilters.
CEkStoryboardBaseFilter* CEkStoryboardFilterChain::findFilter(const CEkString& typeName) const
{
    const auto found = filters.find(typeName);
    return found != filters.end() ? found->second.get() : nullptr;
}

void CEkStoryboardFilterChain::render(const std::vector<SEkStoryboardEffectInfo*>& effects,
                                      CEkStoryboardInstanceContextCache* cache, double time,
                                      float rgbGain, const CEkString& resourceFolder,
                                      CXraTexture* source, const SEkRect& sceneBounding,
                                      const SEkStoryboardImageMotion* motion,
                                      IEkVideoFrame** output)
{
    if (!output)
        return;
    *output = nullptr;
    // Holds the untouched source frame to the end, because its bounds are needed after current has
    // moved on to another frame.
    CEkHeldUnknown<IEkVideoFrame> wrapped;
    EkWrapTextureAsVideoFrame(source, {1, 1}, wrapped.out());
    if (!wrapped)
        return;
    CEkHeldUnknown<IEkVideoFrame> current;
    // Both holders point at one frame with a reference each, so replacing current does not free
    // the wrapped frame.
    CEkHeldUnknown<IEkVideoFrame>::share(wrapped.get(), current);
    if (motion && motion->enabled) {
        if (motion->displayRotation != 0) {
            // This marks the wrapped frame itself, as current still shares it;
            // applyDisplayRotation then reads the value back from the frame.
            current.get()->SetDisplayRotation(motion->displayRotation);
            IEkVideoFrame* upright = nullptr;
            applyDisplayRotation(current.get(), &upright);
            // Null means the upright copy could not be made, and drawing goes on with the frame as
            // it was. If the same frame came back, its added reference makes up for the one that
            // reset releases.
            if (upright)
                current.reset(upright);
        }
        // Motion comes after rotation, so its regions and zoom centre refer to the upright
        // picture.
        if (IEkVideoFrame* moved = applyMotion(current.get(), *motion, time))
            current.reset(moved);
    }
    SEkRect scene = sceneBounding;
    // sceneBounding is given in the wrapped frame's bounds. When the frame was replaced, the
    // rectangle is carried over to the new bounds: if -500 to 500 became -250 to 250, an edge at
    // -100 becomes -50.
    if (current.get() != wrapped.get())
        scene =
            remapped(sceneBounding, scaledBoundsOf(wrapped.get()), scaledBoundsOf(current.get()));
    EkApplyStoryboardFilterChain(this, effects, cache, time, rgbGain, resourceFolder, current.get(),
                                 scene, output);
}

// Draws into a newly allocated frame and leaves the input as it is; a null result tells render to
// keep its current frame.
IEkVideoFrame* CEkStoryboardFilterChain::applyMotion(IEkVideoFrame* frame,
                                                     const SEkStoryboardImageMotion& motion,
                                                     double time)
{
    SEkImagePosition outputRect;
    // Testing the allocator covers the manager as well: the allocator comes from the manager, and
    // releaseFilters drops both.
    if (!frameAllocator || !EkImageMotionOutputSize(motion, &outputRect.width, &outputRect.height))
        return nullptr;
    SEkImagePosition sourceRect;
    frame->GetImagePosition(&sourceRect);
    // Both rectangles use 1:1 ratios, so the transform is worked out in plain pixels, matching the
    // 1:1 frame allocated below.
    const SEkRoiTransform t =
        EkImageMotionTransform(motion, EkVideoFrameRectToScaledBounds(sourceRect, {1, 1}, {1, 1}),
                               EkVideoFrameRectToScaledBounds(outputRect, {1, 1}, {1, 1}), time);
    CEkHeldUnknown<IEkVideoEffect> transform;
    CEkHeldUnknown<IEkEffectSettings> settings;
    CEkHeldUnknown<IEkVideoFrame> moved;
    // The order matters: the settings are created by the effect fetched just before. Each call is
    // tested for its result and for the object, since either may be missing, and the holders
    // release whatever was obtained.
    if (EkFailed(resourceManager->GetGpuTransform2DEffect(transform.out())) || !transform ||
        EkFailed(transform.get()->CreateSettings(settings.out())) || !settings ||
        EkFailed(frameAllocator->AllocateVideoFrame(gpuFormatLike(frame), outputRect, {1, 1},
                                                    {1, 1}, 0, moved.out())) ||
        !moved)
        return nullptr;
    IEkEffectSettings* values = settings.get();
    values->SetFloatVal(kTransformScaleX, t.scaleX);
    values->SetFloatVal(kTransformScaleY, t.scaleY);
    values->SetFloatVal(kTransformAnchorX, t.anchorX);
    values->SetFloatVal(kTransformAnchorY, t.anchorY);
    values->SetFloatVal(kTransformTranslationX, t.translationX);
    values->SetFloatVal(kTransformTranslationY, t.translationY);
    if (EkFailed(transform.get()->Render(&frame, 1, moved.get(), values, nullptr, 0)))
        return nullptr;
    // take() empties the holder, so its destructor does not release the frame being returned.
    return moved.take();
}

// The settings arrays are sized by blendingModes and not by count, so the caller passes as many
// modes as inputs.
EkResult CEkStoryboardFilterChain::composite(IEkVideoFrame** inputs, uint32_t count, double time,
                                             const std::vector<int32_t>& blendingModes,
                                             IEkVideoFrame* output)
{
    CEkHeldUnknown<IEkVideoEffect> compositor;
    CEkHeldUnknown<IEkEffectSettings> settings;
    if (!resourceManager || EkFailed(resourceManager->GetGpuCompositorEffect(compositor.out())) ||
        !compositor || EkFailed(compositor.get()->CreateSettings(settings.out())) || !settings)
        return EkErrUnexpected;
    std::vector<int32_t> modes;
    // An unknown mode becomes 0 instead of being left out, which keeps the later modes lined up
    // with their inputs.
    for (const int32_t mode : blendingModes)
        modes.push_back(mapBlendingMode(mode));
    const std::vector<float> opacities(modes.size(), 1.0f);
    settings.get()->SetIntArray(kCompositorModes, modes.data(), int(modes.size()));
    settings.get()->SetFloatArray(kCompositorOpacities, opacities.data(), int(opacities.size()));
    settings.get()->SetTimes(int64_t(time), 0, std::numeric_limits<int64_t>::max());
    return compositor.get()->Render(inputs, count, output, settings.get(), nullptr, 0);
}

// The caller owns one reference to whatever arrives in *output, whether that is a new copy or the
// input frame.
void CEkStoryboardFilterChain::applyDisplayRotation(IEkVideoFrame* frame, IEkVideoFrame** output)
{
    if (!output)
        return;
    *output = nullptr;
    if (!frame)
        return;
    const int32_t rotation = frame->GetDisplayRotation();
    if (rotation == 0) {
        frame->AddRef();
        *output = frame;
        return;
    }
    const SFrameGeometry g = geometryOf(frame);
    SEkImagePosition rect = g.rect;
    // A half turn (2) keeps the size; the other turns swap the sides. As the pixel aspect ratio is
    // kept, the swap has to go through display size: 1440x1080 at 4:3 shows as 1920x1080, so the
    // upright frame is 810x1920 pixels, which shows as 1080x1920.
    if (rotation != 2) {
        // A zero denominator counts as square pixels and avoids a division by zero.
        const double par = g.pixelAspectRatio.den
                               ? double(g.pixelAspectRatio.num) / double(g.pixelAspectRatio.den)
                               : 1.0;
        // Rounds to the nearest pixel and keeps at least one, so that a very thin frame can still
        // be allocated.
        rect.width = std::max(1, int32_t(std::floor(g.rect.height / par + 0.5)));
        rect.height = std::max(1, int32_t(std::floor(g.rect.width * par + 0.5)));
    }
    CEkHeldUnknown<IEkVideoEffect> resizer;
    CEkHeldUnknown<IEkVideoFrame> upright;
    if (!frameAllocator || !resourceManager ||
        EkFailed(resourceManager->GetGpuResizerEffect(resizer.out())) || !resizer ||
        EkFailed(frameAllocator->AllocateVideoFrame(gpuFormatLike(frame), rect, g.pixelAspectRatio,
                                                    g.proxyScale, 0, upright.out())) ||
        !upright)
        return;
    if (EkFailed(resizer.get()->Render(&frame, 1, upright.get(), nullptr, nullptr, 0)))
        return;
    *output = upright.take();
}

int32_t CEkStoryboardFilterChain::mapBlendingMode(int32_t mode)
{
    // The table is filled on first use and again on the first use after releaseFilters.
    if (!blendTableBuilt) {
        for (int32_t i = 0; i < kStoryboardBlendingModeCount; ++i)
            blendModes.emplace(i, i);
        blendTableBuilt = true;
    }
    const auto found = blendModes.find(mode);
    if (found != blendModes.end())
        return found->second;
    ekCritical("Invalid storyboard blending mode %d", mode);
    return 0;
}

// The chain comes back even when no type was usable; findFilter then returns null for the types
// left out.
CEkStoryboardFilterChain* EkCreateStoryboardFilterChain(
    IEkVideoEffect* hostEffect, const SEkStoryboardEffectDescRegistry& registry,
    IEkVideoEffectResourceManager* manager, const CEkStoryboardFilterChain::FilterFactory& factory)
{
    const std::vector<const SEkStoryboardEffectDesc*> types = filterTypesOf(registry);
    auto* chain = new CEkStoryboardFilterChain(manager);
    chain->initFilters(hostEffect, types, factory);
    return chain;
}
