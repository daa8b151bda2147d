/*
 * Loads the models and pictures of a context's scene ahead of drawing. SEkStoryboard3DPreloader
 * calls preloadSceneResources() from its queue loop; that walks the layers and passes models to
 * preloadModelTextures() and pictures to preloadImage(), which picks the cache by kind. Results
 * stay in the caches, as nothing is returned.
 */
#include "engine/storyboard3d/effect/EkStoryboard3DEffectContext.h"

#include "engine/media/caf/EkCafCacheManager.h"
#include "engine/storyboard/effects/EkStoryboardImageCache.h"
#include "engine/storyboard3d/effect/EkStoryboard3DModelTextures.h"
#include "engine/storyboard3d/scene/EkStoryboard3DImageSource.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"
#include "engine/storyboard3d/scene/EkStoryboard3DScene.h"

void CEkStoryboard3DEffectContext::preloadImage(const CEkString& path, bool sequence)
{
    if (sequence)
        ensureCafCache()->preload(path, kCafPreloadFrames);
    else
        EkLoadStoryboardImageFile(ensureImageCache(), path, 0, 0, nullptr);
}

void CEkStoryboard3DEffectContext::preloadModelTextures(const CEkStoryboard3DModel& model)
{
    // These paths are already full, so no folder is put in front, unlike the layer images below.
    for (const SEkStoryboard3DModelTexture& texture : EkStoryboard3DModelTextures(model))
        preloadImage(texture.path, texture.isSequence);
}

void CEkStoryboard3DEffectContext::preloadSceneResources()
{
    if (!m_description)
        return;
    for (const CEkStoryboard3DLayer* layer : m_description->layers) {
        if (layer->geometryType == CEkStoryboard3DLayer::ImportedModel) {
            // m_preloadFolder is the copy enqueue() took of the resource folder, so this run keeps
            // one folder throughout.
            if (const CEkStoryboard3DModel* model =
                    getScene(layer->geometryEffect.get(), m_preloadFolder, m_supportsUint32Indices,
                             m_instanceFlag))
                preloadModelTextures(*model);
            continue;
        }
        const CEkStoryboard3DImageSource* source = layer->imageSource;
        if (source && (source->type == CEkStoryboard3DImageSource::MediaFile ||
                       source->type == CEkStoryboard3DImageSource::CafSequence))
            preloadImage(m_preloadFolder + source->path,
                         source->type == CEkStoryboard3DImageSource::CafSequence);
    }
}
