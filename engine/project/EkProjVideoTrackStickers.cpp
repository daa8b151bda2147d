// Animated stickers on a video track and the engine audio of their sound.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/media/probing/EkMediaStreamInfo.h"
#include "engine/project/EkAssetPackages.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjTrackAnimatedSticker.h"

namespace {

// The size of a custom sticker's image: a CAF sequence's frames or the
// picture's own; 0 x 0 when it cannot be read.
void customImageSize(IEkProjectContext* context, const CEkString& path, int32_t* width,
                     int32_t* height)
{
    *width = *height = 0;
    // The extension is matched in any letter case. A failed sequence read sets the size back to
    // zero, so a half-written result does not reach the caller.
    if (path.endsWith(CEkString(".caf"), CaseInsensitive)) {
        if (!context->getCafSequenceSize(path, width, height))
            *width = *height = 0;
        return;
    }
    SEkAVFileInfo info;
    // On failure the zeros set at the start remain, which the caller reads as an unknown size.
    if (context->getAVFileInfo(path, &info)) {
        *width = info.videoStreamInfo.width;
        *height = info.videoStreamInfo.height;
    }
}

} // namespace

bool CEkProjVideoTrack::addAnimatedSticker(int64_t inPoint, int64_t duration,
                                           const CEkString& packageId, bool panoramic, bool custom,
                                           const CEkString& customImagePath,
                                           CEkProjTrackAnimatedSticker** sticker)
{
    CEkProjTimeline* timeline = getTimeline();
    if (!isAttached() || !timeline || inPoint < 0 || duration <= 0)
        return false;
    if (inPoint >= timeline->getDuration()) {
        ekCritical("Animated sticker go beyond timeline duration!");
        return false;
    }
    if (packageId.isEmpty())
        return false;
    const CEkByteArray id = packageId.toUtf8();
    const IEkAnimatedStickerAssetPackage* package = context()->getAnimatedStickerPackage(packageId);
    if (!package) {
        ekCritical("Invalid animated sticer package id %s", id.constData());
        return false;
    }
    if (!package->isUsable()) {
        ekCritical("Animated sticker package %s was not in an usable status!", id.constData());
        return false;
    }
    // The description depends on the timeline's aspect ratio at the time of adding, and it is what
    // the sticker's information is read from below.
    const CEkString description = package->stickerDescription(timeline->getAspectRatioFlag());
    const CEkString resourceDir = package->directory();

    CEkAppFxInstance* instance = createVideoFxInstance("Storyboard");
    if (!instance)
        return false;
    instance->setFilterId(takeFilterId());
    SEkAnimatedStickerInfo info;
    // No sticker holds the instance yet, so a description that cannot be read means giving the
    // instance back by hand, engine effects first.
    if (!EkReadAnimatedStickerInfo(description, resourceDir, info)) {
        ekCritical("Failed to read animated sticker information!");
        instance->releaseEngineEffects(context());
        instance->release();
        return false;
    }
    // A sticker with sound also affects the audio that buildStickerAudio describes to the engine,
    // so the timeline is told of a change; a silent one skips this.
    if (!info.audioSource.isEmpty())
        notifyTimelineChanged(timeline);
    // The custom image replaces the height from the package, expressed for a width of 100: a 400 x
    // 300 image gives 75 and a 200 x 400 one gives 200. A width of 0 means the size is unknown;
    // the package's height then stays, and the division by zero is avoided.
    if (custom) {
        int32_t width = 0;
        int32_t height = 0;
        customImageSize(context(), customImagePath, &width, &height);
        if (width != 0)
            info.stickerHeight = 100.0f * float(height) / float(width);
    }
    instance->setBooleanVal(EkStickerParam::IsAnimatedSticker, true);
    instance->setStringVal(EkStickerParam::DescriptionString, description);
    instance->setStringVal(EkStickerParam::ResourceDir, resourceDir);
    if (custom)
        instance->setStringVal(EkStickerParam::ExtImage1, customImagePath);

    CEkProjRef<CEkProjTrackAnimatedSticker> added(
        new CEkProjTrackAnimatedSticker(this, instance, info, panoramic, context()));
    added->setInitialRange(inPoint, inPoint + duration);
    added->setPackageId(packageId);
    bool listed;
    {
        // The lock covers the insertion alone; reading the package and the image is done by now,
        // so others using the track's filters do not wait for it.
        std::lock_guard<std::mutex> lock(filterLock());
        listed = filterList(AnimatedStickerList)->add(added.get());
    }
    // The sticker has the instance now, so a refusal is undone through its detach() and not by
    // releasing the instance here.
    if (!listed) {
        added->detach(timeline->context());
        return false;
    }
    // As with captions, the caller receives an added reference and must release it.
    if (sticker) {
        added->addRef();
        *sticker = added.get();
    }
    return true;
}

CEkProjTrackAnimatedSticker*
CEkProjVideoTrack::removeAnimatedSticker(CEkProjTrackAnimatedSticker* sticker)
{
    if (!sticker || !isAttached() || !sticker->getInstance())
        return nullptr;
    // The notice is sent before filterLock() is taken, so whatever it sets off does not run with
    // the lock held by this method.
    if (!sticker->getStickerInfo().audioSource.isEmpty())
        notifyTimelineChanged(getTimeline());
    std::lock_guard<std::mutex> lock(filterLock());
    return static_cast<CEkProjTrackAnimatedSticker*>(
        filterList(AnimatedStickerList)->remove(sticker));
}

CEkProjTrackAnimatedSticker* CEkProjVideoTrack::getFirstAnimatedSticker() const
{
    return firstFilterOf<CEkProjTrackAnimatedSticker>(AnimatedStickerList);
}

CEkProjTrackAnimatedSticker*
CEkProjVideoTrack::getNextAnimatedSticker(const CEkProjTrackAnimatedSticker* sticker) const
{
    return nextFilterOf(AnimatedStickerList, sticker);
}

void CEkProjVideoTrack::getAnimatedStickersByTimelinePosition(
    int64_t position, std::vector<CEkProjTrackAnimatedSticker*>* stickers) const
{
    filtersOfAt(AnimatedStickerList, position, stickers);
}

// Works in two steps: the sound data of the stickers is gathered under the lock, and the engine's
// audio is built from that copy after the lock is released. Called at the end of
// addToEngineTimeline, which clears m_stickerAudio at its start.
void CEkProjVideoTrack::buildStickerAudio(IEkEngineTimelineBuilder* engineTimeline)
{
    std::vector<SEkStickerAudioSource> sources;
    {
        std::lock_guard<std::mutex> lock(filterLock());
        const CEkProjTrackFilterList* list = filterList(AnimatedStickerList);
        // Every sticker in the list gives a source, in list order; a silent one comes with an
        // empty path.
        for (CEkProjTrackFilter* filter = list->first(); filter; filter = list->next(filter)) {
            auto* sticker = static_cast<CEkProjTrackAnimatedSticker*>(filter);
            const SEkAnimatedStickerInfo& info = sticker->getStickerInfo();
            // The callback object is made only when the lambda runs. The lambda keeps its own copy
            // of the path but a plain pointer to the sticker, so the sticker must still exist at
            // that time.
            sources.push_back(
                {sticker->getInPoint(), sticker->getOutPoint(), info.audioSource, info.audioRepeat,
                 [sticker, path = info.audioSource] {
                     return std::make_unique<CEkAudioClipCallbackForTrackAnimatedSticker>(sticker,
                                                                                          path);
                 }});
        }
    }
    EkBuildStickerAudio(engineTimeline, context(), sources, &m_stickerAudio);
}
