// The pictures of a frame: image sources of simple layers and the material
// textures of imported models, brought into the effect's texture caches.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/media/caf/EkCafCacheManager.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/worker/EkEffectImageTextureCache.h"
#include "engine/render/worker/EkEffectSequenceTextureCache.h"
#include "engine/storyboard/effects/EkStoryboardImageCache.h"
#include "engine/storyboard3d/effect/EkStoryboard3D.h"
#include "engine/storyboard3d/effect/EkStoryboard3DEffectContext.h"
#include "engine/storyboard3d/effect/EkStoryboard3DFrameState.h"
#include "engine/storyboard3d/model/EkStoryboard3DMeshLayer.h"
#include "engine/storyboard3d/scene/EkStoryboard3DImageSource.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"

#include <cmath>

namespace {

// Sequence frames the preloading already decoded into the context's cache.
class CCafCacheFrames : public IEkSequenceFrameProvider {
public:
    // The cache is borrowed and must outlive the provider. Time and loop mode are fixed here, so a
    // provider serves one lookup time and is made anew for each request.
    CCafCacheFrames(CEkCafCacheManager* cache, int64_t timeUs, int32_t loopMode)
        : m_cache(cache), m_timeUs(timeUs), m_loopMode(loopMode)
    {
    }
    // The frame index is ignored, because the cache is asked by time and loop mode instead. On
    // false the outputs are left as they were.
    bool provideFrame(const CEkString& path, int32_t, IEkVideoFrame** color,
                      IEkVideoFrame** alpha) override
    {
        // This result drops its references on return, so each frame handed out below gets a
        // reference of its own, which the caller must release.
        SEkCafFrameResult result;
        m_cache->frameAtTime(path, m_timeUs, m_loopMode, &result);
        if (!result.frame)
            return false;
        *color = result.frame.get();
        (*color)->AddRef();
        // Alpha is optional on both sides: when it is not asked for or the cache has none, `alpha`
        // stays unwritten and the call still succeeds.
        if (alpha && result.alpha) {
            *alpha = result.alpha.get();
            (*alpha)->AddRef();
        }
        return true;
    }

private:
    CEkCafCacheManager* m_cache;
    int64_t m_timeUs;
    int32_t m_loopMode;
};

// The frame time of sequences, in whole microseconds.
int64_t sequenceTimeUs(double timeMs)
{
    // Rounds to the nearest microsecond: 16.6667 ms gives 16666.7, plus 0.5 is 16667.2, and the
    // floor is 16667.
    return int64_t(std::floor(timeMs * 1000.0 + 0.5));
}

bool isHalfFloat(const CXraTexture* texture)
{
    return texture && texture->GetFormat() == XraFormatRGBA16F;
}

} // namespace

// Returns a reference the caller owns, which is why the callers adopt it, or null when neither
// cache can supply the path.
CXraTexture* CEkStoryboard3D::fileTexture(CEkStoryboard3DEffectContext* context,
                                          const CEkString& path)
{
    CXraTexture* texture = nullptr;
    // A picture already decoded in the context's image cache is preferred: it is entered into the
    // texture cache under the same path, which spares loading the file. If either step fails, the
    // texture cache is asked for the image by path.
    if (CEkStoryboardImageCache* images = context ? context->imageCache() : nullptr) {
        CEkVideoFrameRef decoded;
        if (images->find(path, decoded.receive()) &&
            m_imageTextureCache->addVideoFrame(path, decoded.get(), &texture, nullptr))
            return texture;
    }
    if (m_imageTextureCache->getImageTexture(path, &texture, nullptr))
        return texture;
    return nullptr;
}

// Picks the unfiltered picture by source type, notes its format and then runs the source's filters
// over it. An unknown type or a failed load gives a result without a texture, which the filter
// step passes through.
SEkStoryboard3DSourceTexture
CEkStoryboard3D::sourceTexture(IEkVideoFrame** inputs, SEkStoryboard3DFrameState& frame,
                               CEkStoryboard3DEffectContext* context,
                               const CEkStoryboard3DImageSource& source)
{
    SEkStoryboard3DSourceTexture made;
    switch (source.type) {
    case CEkStoryboard3DImageSource::MediaFile:
        made.path = frame.resourceFolder + source.path;
        made.texture = CXraRef<CXraTexture>::Adopt(fileTexture(context, made.path));
        break;
    case CEkStoryboard3DImageSource::CafSequence: {
        made.path = frame.resourceFolder + source.path;
        SEkSequenceFrameTexture result;
        // The time is cut to whole milliseconds here: 33.7 ms becomes 33000 µs, whereas
        // refreshSceneTextures asks for 33700 µs at the same frame time.
        const int64_t timeUs = int64_t(std::floor(frame.time)) * 1000;
        // With a context cache the frames come from the provider above; without one the sequence
        // texture cache works from the path alone.
        if (CEkCafCacheManager* cache = context ? context->cafCache() : nullptr) {
            CCafCacheFrames provider(cache, timeUs, source.cafLoopMode);
            m_sequenceTextureCache->getFrameTextureFrom(&provider, made.path, timeUs,
                                                        source.cafLoopMode, &result);
        }
        else {
            m_sequenceTextureCache->getFrameTexture(made.path, timeUs, source.cafLoopMode, &result);
        }
        made.texture = result.texture;
        break;
    }
    case CEkStoryboard3DImageSource::FirstInput:
        made.frame = CEkVideoFrameRef::share(inputs ? inputs[0] : nullptr);
        break;
    case CEkStoryboard3DImageSource::SecondInput:
        // inputs[1] may be read only for a transition. For other effects the request is logged and
        // the picture stays empty.
        if (frame.isTransition)
            made.frame = CEkVideoFrameRef::share(inputs[1]);
        else
            ekCritical("Try to access input video 2 while this is not a transtion effect!");
        break;
    default:
        break;
    }
    // Inputs keep both the frame and its texture, because filterSourceTexture works from the frame
    // when there is one and takes its bounds from it.
    if (made.frame)
        made.texture = CXraRef<CXraTexture>(made.frame->GetTexture());
    // Set before filtering, since a source without filters returns from the next call at once. A
    // successful filter run overwrites it.
    made.halfFloat = isHalfFloat(made.texture.Get());
    filterSourceTexture(frame, context, source, made);
    return made;
}

// Fills the texture caches, frame.sourceTextures and the layers' colour gains. It has to run
// before the layers are drawn, as the drawing takes its pictures from there.
void CEkStoryboard3D::prepareSourceTextures(IEkVideoFrame** inputs,
                                            SEkStoryboard3DFrameState& frame,
                                            CEkStoryboard3DEffectContext* context)
{
    const bool halfFloatOutput = frame.outputFormat == EK_PIXFMT_TEXTURE_RGBA16F;
    for (const std::unique_ptr<CEkStoryboard3DLayerInfo>& info : frame.layers) {
        if (info->geometryType() == CEkStoryboard3DLayer::ImportedModel) {
            auto& mesh = static_cast<CEkStoryboard3DSceneLayerInfo&>(*info);
            // The refresh must come first: recolouring only looks up textures already in the image
            // cache, so in the reverse order a diffuse image not loaded before would keep its own
            // colours.
            refreshSceneTextures(frame, context, mesh);
            applySceneTextureControls(frame, context, mesh);
            // Model layers take the gain whatever the format of their textures. Layers with an
            // image source take it below only if their picture is not half-float.
            if (halfFloatOutput)
                info->colorGain = frame.sdrGain;
            continue;
        }
        const CEkStoryboard3DImageSource* source = info->sceneLayer->imageSource;
        if (!source)
            continue;
        // Keyed by the source object, so layers pointing at the same source share one decoded and
        // filtered picture. The gain is set outside this test because each layer needs its own,
        // even when the picture was already there.
        auto prepared = frame.sourceTextures.find(source);
        if (prepared == frame.sourceTextures.end())
            prepared =
                frame.sourceTextures.emplace(source, sourceTexture(inputs, frame, context, *source))
                    .first;
        // SDR pictures are lifted to the HDR output's level.
        if (halfFloatOutput && prepared->second.texture && !prepared->second.halfFloat)
            info->colorGain = frame.sdrGain;
    }
}

void CEkStoryboard3D::refreshSceneTextures(SEkStoryboard3DFrameState& frame,
                                           CEkStoryboard3DEffectContext* context,
                                           CEkStoryboard3DSceneLayerInfo& info)
{
    for (const CEkStoryboard3DSceneLayerInfo::STextureSlot& slot : info.textureSlots) {
        if (slot.path.isEmpty())
            continue;
        if (slot.isSequence) {
            // The result is not used afterwards; the request is made for its effect on the
            // sequence texture cache.
            SEkSequenceFrameTexture result;
            const int64_t timeUs = sequenceTimeUs(frame.time);
            if (CEkCafCacheManager* cache = context ? context->cafCache() : nullptr) {
                CCafCacheFrames provider(cache, timeUs, -1);
                m_sequenceTextureCache->getFrameTextureFrom(&provider, slot.path, timeUs, -1,
                                                            &result);
            }
            else {
                m_sequenceTextureCache->getFrameTexture(slot.path, timeUs, -1, &result);
            }
            continue;
        }
        // The drawing fetches the texture again from the cache.
        CXraRef<CXraTexture>::Adopt(fileTexture(context, slot.path));
    }
}
