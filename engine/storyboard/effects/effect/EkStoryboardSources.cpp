// The storyboard's sources: where they live, how image files become textures
// and how a description's images and sequences are loaded ahead of rendering.
#include "engine/storyboard/effects/effect/EkStoryboard.h"

#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkRenderVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/media/caf/EkCafAsyncCacheManager.h"
#include "engine/media/probing/EkMediaProbing.h"
#include "engine/media/readers/EkCommonImageReader.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/worker/EkEffectImageTextureCache.h"
#include "engine/render/worker/EkEffectSequenceTextureCache.h"
#include "engine/storyboard/EkStoryboardDescription.h"
#include "engine/storyboard/effects/EkStoryboardDesc.h"
#include "engine/storyboard/effects/effect/EkStoryboardEffectContext.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr int32_t kBaseLong = 1920;
constexpr int32_t kBaseShort = 1080;
const CEkLatin1String kPhAssetScheme("PHAsset://");

// The -1 defaults mean that no size is known; they are passed on to the readers as they are.
struct SDecodeSize {
    int32_t width = -1;
    int32_t height = -1;
};

// Scales the size by `factor` with rounding.
SDecodeSize scaled(int32_t width, int32_t height, double factor)
{
    return {int32_t(std::lround(width * factor)), int32_t(std::lround(height * factor))};
}

// A frame size hint smaller than full HD grows until it fills full HD (its
// portrait form for a portrait hint), so that images stay sharp when the
// project is scaled up later.
SDecodeSize decodeSizeForHint(const SEkEffectOutputSpec& hint)
{
    const int32_t width = hint.width, height = hint.height;
    // The area is compared in 64 bits because the product of two large sides can overflow 32.
    // Unusable hints and those with at least the full HD area pass through unchanged.
    if (width <= 0 || height <= 0 || int64_t(width) * height >= int64_t(kBaseLong) * kBaseShort)
        return {width, height};
    const bool portrait = height > width;
    const double baseWidth = portrait ? kBaseShort : kBaseLong;
    const double baseHeight = portrait ? kBaseLong : kBaseShort;
    // The larger factor makes both sides reach the base size. A hint of 960 x 540 becomes 1920 x
    // 1080, and 1000 x 1000 becomes 1920 x 1920.
    return scaled(width, height, std::max(baseWidth / width, baseHeight / height));
}

// Without a hint: the image's own size, brought down to fit full HD turned
// the image's way; no size when the file is not an image.
SDecodeSize decodeSizeForFile(const CEkString& path)
{
    SEkAVFileInfo info;
    if (!EkGetAVFileInfo(path, &info, false, 0, nullptr) || info.mediaType != EkAVFileTypeImage)
        return {};
    const int32_t width = info.videoStreamInfo.width, height = info.videoStreamInfo.height;
    if (width <= 0 || height <= 0)
        return {};
    const bool portrait = height > width;
    const double baseWidth = portrait ? kBaseShort : kBaseLong;
    const double baseHeight = portrait ? kBaseLong : kBaseShort;
    // The smaller factor keeps both sides within the base: 4000 x 3000 gives min(0.48, 0.36) and
    // so 1440 x 1080. Smaller images are not enlarged.
    const double factor = std::min(baseWidth / width, baseHeight / height);
    return factor < 1.0 ? scaled(width, height, factor) : SDecodeSize{width, height};
}

} // namespace

uint64_t EkStoryboardSequenceBytes(int32_t frames, int32_t width, int32_t height)
{
    // Negative values must stop here, since the casts below would turn them into huge unsigned
    // ones.
    if (frames <= 0 || width <= 0 || height <= 0)
        return 0;
    // Four bytes per pixel. 300 frames of 1920 x 1080 come to 2488320000 bytes, already more than
    // an int32_t holds, hence the widening before the first product.
    return uint64_t(frames) * uint64_t(width) * uint64_t(height) * 4u;
}

int32_t EkClampStoryboardBytes(uint64_t bytes)
{
    // Larger totals saturate at 2147483647 instead of turning negative in the conversion.
    return int32_t(std::min<uint64_t>(bytes, uint64_t(std::numeric_limits<int32_t>::max())));
}

// The folder set by the user wins, then the folder of the file the description came from, then the
// built-in resources. Each result ends in a slash, because resolveSourcePath() simply puts the
// source behind it. The description should be loaded first, as the second choice depends on it.
CEkString CEkStoryboard::getResourceFolder(CEkStoryboardEffectContext* context,
                                           IEkEffectSettings* settings)
{
    const CEkString folder = settings->GetStringVal(CEkStoryboardDesc::ParamResourceDir);
    if (!folder.isEmpty())
        return folder + CEkLatin1String("/");
    if (context && context->isFromFile() && context->description())
        return context->fileFolder() + CEkLatin1String("/");
    return CEkString(":/");
}

CEkString CEkStoryboard::resolveSourcePath(const CEkString& source, const CEkString& resourceFolder,
                                           bool* absolute)
{
    const bool phAsset = source.startsWith(kPhAssetScheme);
    const bool isAbsolute = phAsset || source.startsWith(CEkLatin1String("/")) ||
                            source.startsWith(CEkLatin1String("content://"));
    if (absolute)
        *absolute = isAbsolute;
    if (!isAbsolute)
        return resourceFolder + source;
    return phAsset ? source.mid(kPhAssetScheme.size()) : source;
}

// On success the caller receives a texture reference and must release it. Sources that are not
// absolute are left entirely to the image cache; the size hint and subImage play no part for them.
bool CEkStoryboard::loadImageTexture(const CEkString& path, bool absolute,
                                     const SEkEffectOutputSpec* sizeHint, CXraTexture** texture,
                                     int32_t* orientation, bool* subImage)
{
    *texture = nullptr;
    if (!m_imageCache)
        return false;
    if (!absolute)
        return m_imageCache->getImageTexture(path, texture, orientation);
    // A cached texture is returned at whatever size it was first loaded, even if the hint now asks
    // for another.
    if (m_imageCache->findTexture(path, texture, orientation, subImage))
        return true;

    const SDecodeSize size = sizeHint ? decodeSizeForHint(*sizeHint) : decodeSizeForFile(path);
    IEkImageFileReaderFactory* factory = nullptr;
    IEkImageFileReader* reader = nullptr;
    IEkVideoFrame* frame = nullptr;
    // The reader is only created once the factory exists. The outcome of the read is judged by the
    // frame alone, so any failure along the way leads to the cache's own scaled loading below.
    if (EkSucceeded(CreateCommonImageReaderFactory(m_maxTextureSize, &factory)) &&
        EkSucceeded(factory->CreateReader(path, 0, &reader))) {
        const int32_t requested[2] = {size.width, size.height};
        reader->ReadImage(requested, 0, &frame);
    }
    bool loaded = false;
    if (frame) {
        loaded = m_imageCache->addVideoFrame(path, frame, texture, orientation);
        if (loaded && subImage) {
            // Adding the frame does not report the sub-image flag, so it is looked up again. That
            // lookup hands out a second reference, which has to be given back at once.
            CXraTexture* again = nullptr;
            m_imageCache->findTexture(path, &again, nullptr, subImage);
            if (again)
                again->release();
        }
        frame->Release();
    }
    else
        loaded = m_imageCache->getScaledImageTexture(path, {size.width, size.height}, texture,
                                                     orientation);
    // Both are released on every path that got this far, whether or not a frame was read.
    if (reader)
        reader->Release();
    if (factory)
        factory->Release();
    return loaded;
}

// Looks up a texture for drawing and passes its reference to the caller. A still image is only
// found if it was loaded before under the same resolved path; a miss returns false and starts no
// loading.
bool CEkStoryboard::getSourceTexture(const CEkString& path, bool sequence, double timeMs,
                                     CXraTexture** texture)
{
    *texture = nullptr;
    if (sequence) {
        // The sequence cache counts in microseconds, so 40 ms is asked for as 40000. Take() moves
        // the reference out of the local frame, which would otherwise drop it on return.
        SEkSequenceFrameTexture frame;
        if (!m_sequenceCache ||
            !m_sequenceCache->getFrameTexture(path, std::llround(timeMs * 1000.0), -1, &frame))
            return false;
        *texture = frame.texture.Take();
        return *texture != nullptr;
    }
    return m_imageCache && m_imageCache->findTexture(path, texture, nullptr, nullptr);
}

void CEkStoryboard::preloadResources(IEkEffectContext* context, IEkEffectSettings* settings,
                                     const SEkEffectOutputSpec* sizeHint, bool)
{
    auto* storyboardContext = dynamic_cast<CEkStoryboardEffectContext*>(context);
    if (!storyboardContext || !settings)
        return;
    // The description must be loaded before its sources can be listed and before the resource
    // folder is chosen.
    loadDescription(storyboardContext, settings);
    const SEkStoryboardDescription* description = storyboardContext->description();
    if (!description)
        return;
    const CEkString folder = getResourceFolder(storyboardContext, settings);
    for (const CEkString& source : description->imageSources) {
        bool absolute = false;
        const CEkString path = resolveSourcePath(source, folder, &absolute);
        CXraTexture* texture = nullptr;
        // Loading serves to fill the image cache, so the reference is returned immediately. An
        // image that fails is skipped and the others still load.
        if (loadImageTexture(path, absolute, sizeHint, &texture, nullptr, nullptr))
            texture->release();
    }
    for (int32_t n : description->externalImageIndices) {
        if (n < 1 || n > 3 || !m_imageCache)
            continue;
        // The image parameters are 100 apart, so image 3 is read from ParamExtImage1 + 200; the
        // range check above keeps the index within the three. These paths are used as given,
        // without the resource folder.
        const CEkString path =
            settings->GetStringVal(CEkStoryboardDesc::ParamExtImage1 + (n - 1) * 100);
        CXraTexture* texture = nullptr;
        if (!path.isEmpty() && m_imageCache->getImageTexture(path, &texture, nullptr))
            texture->release();
    }
}

int32_t CEkStoryboard::analyzeSettings(IEkEffectContext* context, IEkEffectSettings* settings,
                                       bool estimateOnly)
{
    auto* storyboardContext = dynamic_cast<CEkStoryboardEffectContext*>(context);
    if (!storyboardContext || !settings)
        return 0;
    // Frame bytes are counted in 64 bits: a few long sequences pass 4 GiB.
    return EkClampStoryboardBytes(prepareDescription(storyboardContext, settings, estimateOnly));
}

// Returns the size of the description's sequences when decoded and, unless only an estimate is
// wanted, starts loading those not yet cached. An estimate still loads the description.
uint64_t CEkStoryboard::prepareDescription(CEkStoryboardEffectContext* context,
                                           IEkEffectSettings* settings, bool estimateOnly)
{
    loadDescription(context, settings);
    const SEkStoryboardDescription* description = context->description();
    if (!description || !m_sequenceCache)
        return 0;
    const CEkString folder = getResourceFolder(context, settings);
    std::vector<SEkStoryboardCafSourceInfo> sources;
    description->collectCafSources(sources);
    // The decoder stays null for an estimate or without a resource manager, and the loop then only
    // measures and collects.
    CEkCafAsyncCacheManager* decoder =
        !estimateOnly && resourceManager() ? resourceManager()->GetCafCacheManager(true) : nullptr;
    uint64_t total = 0;
    std::vector<CEkString> pending;
    for (const SEkStoryboardCafSourceInfo& source : sources) {
        const CEkString path = resolveSourcePath(source.source, folder, nullptr);
        int32_t width = 0, height = 0;
        m_sequenceCache->getFrameSize(path, &width, &height);
        // Counted before the cache check, so the total covers sequences that are already loaded
        // too. One whose size or frame count is unknown adds nothing.
        total += EkStoryboardSequenceBytes(m_sequenceCache->getFrameCount(path), width, height);
        if (m_sequenceCache->isSequenceFullyCached(path))
            continue;
        pending.push_back(path);
        if (decoder)
            decoder->preload(path);
    }
    // Runs after the loop above, so the decoder has been given the whole list of pending paths
    // before the sequence cache starts on the first.
    if (!estimateOnly)
        for (const CEkString& path : pending)
            m_sequenceCache->preloadSequence(nullptr, path);
    return total;
}

bool CEkStoryboard::isInputVideoUnused(IEkEffectContext* context, IEkEffectSettings* settings)
{
    auto* storyboardContext = dynamic_cast<CEkStoryboardEffectContext*>(context);
    if (!storyboardContext || !settings)
        return false;
    loadDescription(storyboardContext, settings);
    const SEkStoryboardDescription* description = storyboardContext->description();
    // Without a description nothing refers to the input, so it counts as unused. A wrong context
    // or missing settings answer false above, which keeps the input.
    return !description || !description->usesInputVideo;
}
