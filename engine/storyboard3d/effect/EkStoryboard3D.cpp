/*
 * Turns a scene layer into the geometry info for the frame's time, or null when there is nothing
 * to draw. createLayerInfo() picks the info class by geometry type: surfaces, cube and sphere
 * evaluate their own parameters, a geometry file is loaded, and a plane goes to createPlaneInfo(),
 * which sizes it from its picture through sourcePictureSize(). The meshes go through one shared
 * geometry cache. Sizes of file pictures come from the context's caches when it has them, else
 * from the effect's own texture caches.
 */
#include "engine/storyboard3d/effect/EkStoryboard3D.h"

#include "engine/media/caf/EkCafCacheManager.h"
#include "engine/render/worker/EkEffectImageTextureCache.h"
#include "engine/render/worker/EkEffectSequenceTextureCache.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"
#include "engine/storyboard/effects/EkStoryboardImageCache.h"
#include "engine/storyboard3d/effect/EkStoryboard3DEffectContext.h"
#include "engine/storyboard3d/effect/EkStoryboard3DFrameState.h"
#include "engine/storyboard3d/effect/EkStoryboard3DLayerInfo.h"
#include "engine/storyboard3d/scene/EkStoryboard3DImageSource.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"

#include <cmath>

namespace {

// The info when its kind's parameters evaluate to a mesh, else null.
template <class Info>
std::unique_ptr<CEkStoryboard3DLayerInfo>
evaluated(std::unique_ptr<Info> info, CEk3DGeometryCache* manager, const CEkExpressionVarCtx* vars)
{
    // A failed evaluation destroys the info here, so the caller gets no half-built one.
    if (!info->evaluate(manager, vars))
        return nullptr;
    return info;
}

// Leaves width and height untouched on failure. A null frame counts as failure, so a cache's
// result can be passed in unchecked.
bool frameSize(IEkVideoFrame* frame, int32_t& width, int32_t& height)
{
    SEkImagePosition position;
    if (!frame || frame->GetImagePosition(&position) < 0)
        return false;
    width = position.width;
    height = position.height;
    return true;
}

bool textureSize(CXraTexture* texture, int32_t& width, int32_t& height)
{
    if (!texture)
        return false;
    width = texture->GetSize().width;
    height = texture->GetSize().height;
    return true;
}

} // namespace

bool CEkStoryboard3D::sourcePictureSize(const SEkStoryboard3DFrameState& frame,
                                        CEkStoryboard3DEffectContext* context,
                                        const CEkStoryboard3DImageSource& source, int32_t& width,
                                        int32_t& height)
{
    switch (source.type) {
    case CEkStoryboard3DImageSource::FirstInput:
    case CEkStoryboard3DImageSource::SecondInput:
        // Both inputs share the same bounds, so it does not matter which one is named. The
        // vertical axis points up: top 540 and bottom -540 give a height of 1080.
        width = int32_t(frame.inputBounds.right - frame.inputBounds.left);
        height = int32_t(frame.inputBounds.top - frame.inputBounds.bottom);
        return true;
    case CEkStoryboard3DImageSource::CafSequence: {
        const CEkString path = frame.resourceFolder + source.path;
        // The time is cut to whole milliseconds before it is scaled to microseconds: 40.7 gives
        // 40000, so times within one millisecond ask for the same picture.
        const int64_t timeUs = int64_t(std::floor(frame.time)) * 1000;
        if (CEkCafCacheManager* cache = context ? context->cafCache() : nullptr) {
            SEkCafFrameResult result;
            // The call's own outcome is not looked at; a missing frame is null and makes
            // frameSize() answer false.
            cache->frameAtTime(path, timeUs, source.cafLoopMode, &result);
            return frameSize(result.frame.get(), width, height);
        }
        SEkSequenceFrameTexture result;
        return m_sequenceTextureCache->getFrameTexture(path, timeUs, source.cafLoopMode, &result) &&
               textureSize(result.texture.Get(), width, height);
    }
    case CEkStoryboard3DImageSource::MediaFile: {
        const CEkString path = frame.resourceFolder + source.path;
        if (CEkStoryboardImageCache* cache = context ? context->imageCache() : nullptr) {
            CEkVideoFrameRef image;
            return EkLoadStoryboardImageFile(cache, path, 0, 0, image.receive()) &&
                   frameSize(image.get(), width, height);
        }
        CXraTexture* texture = nullptr;
        if (!m_imageTextureCache->getImageTexture(path, &texture, nullptr))
            return false;
        // Takes over the reference received from the cache, so the texture is held while its size
        // is read and released on return.
        const auto held = CXraRef<CXraTexture>::Adopt(texture);
        return textureSize(held.Get(), width, height);
    }
    default:
        return false;
    }
}

std::unique_ptr<CEkStoryboard3DLayerInfo>
CEkStoryboard3D::createPlaneInfo(SEkStoryboard3DFrameState& frame,
                                 CEkStoryboard3DEffectContext* context, CEkStoryboard3DLayer* layer)
{
    int32_t width = 0, height = 0;
    if (!layer->imageSource ||
        !sourcePictureSize(frame, context, *layer->imageSource, width, height))
        return nullptr;
    // A picture as tall as the input is as tall as the scene.
    const float inputHeight = frame.inputBounds.top - frame.inputBounds.bottom;
    // With a scene height of 20 and an input 1080 high, a picture of 1080 by 540 gives a plane 10
    // high and 20 wide, keeping the picture's proportions.
    const float planeHeight = frame.sceneHeight * float(height) / inputHeight;
    const float planeWidth = float(width) / float(height) * planeHeight;
    // Checked after the floating-point divisions: an input height of zero shows up there as
    // infinity or NaN, and isfinite() rejects it before a mesh is requested.
    if (width <= 0 || height <= 0 || !std::isfinite(planeWidth) || !std::isfinite(planeHeight))
        return nullptr;
    auto info = std::make_unique<CEkStoryboard3DPlaneLayerInfo>(layer, frame.time);
    const bool simple = layer->shadingMode != CEkStoryboard3DLayer::StandardShading;
    if (!m_geometryManager.getPlane(planeWidth, planeHeight, simple, info->mesh, info->transform))
        return nullptr;
    info->bounds = EkPlaneBoundingBox(planeWidth, planeHeight);
    // Set last, once mesh, transform and bounds are all filled in.
    info->valid = true;
    return info;
}

std::unique_ptr<CEkStoryboard3DLayerInfo>
CEkStoryboard3D::createLayerInfo(SEkStoryboard3DFrameState& frame,
                                 CEkStoryboard3DEffectContext* context, CEkStoryboard3DLayer* layer)
{
    const CEkExpressionVarCtx* vars = context ? context->expressionVariables() : nullptr;
    const double time = frame.time;
    switch (layer->geometryType) {
    case CEkStoryboard3DLayer::Plane:
        return createPlaneInfo(frame, context, layer);
    case CEkStoryboard3DLayer::BilinearSurface:
        return evaluated(std::make_unique<CEkStoryboard3DBilinearSurfaceLayerInfo>(layer, time),
                         &m_geometryManager, vars);
    case CEkStoryboard3DLayer::BicubicSurface:
        return evaluated(std::make_unique<CEkStoryboard3DBicubicSurfaceLayerInfo>(layer, time),
                         &m_geometryManager, vars);
    case CEkStoryboard3DLayer::Cube:
        return evaluated(std::make_unique<CEkStoryboard3DCubeLayerInfo>(layer, time),
                         &m_geometryManager, vars);
    case CEkStoryboard3DLayer::Sphere:
        return evaluated(std::make_unique<CEkStoryboard3DSphereLayerInfo>(layer, time),
                         &m_geometryManager, vars);
    case CEkStoryboard3DLayer::GeometryFile: {
        static const CEkString kModelFile("modelFile");
        if (!layer->geometryEffect)
            return nullptr;
        // Unlike the evaluated kinds, this lookup is given no time, so the frame's time does not
        // select the model.
        const CEkString file = layer->geometryEffect->getStringParamAtStart(kModelFile, vars);
        if (file.isEmpty())
            return nullptr;
        auto info = std::make_unique<CEkStoryboard3DGeometryLoaderLayerInfo>(layer, time);
        if (!info->load(&m_geometryManager, frame.resourceFolder, file))
            return nullptr;
        return info;
    }
    // A geometry type without a case above gives null, the same answer as a layer with nothing to
    // draw.
    default:
        return nullptr;
    }
}
