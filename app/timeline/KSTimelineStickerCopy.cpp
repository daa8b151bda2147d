// Moving a sticker to another track: a new sticker there takes every
// attribute of the old one through its project-file element.
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTimelineElementCopy.h"
#include "app/timeline/KSTrackSticker.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjTrackAnimatedSticker.h"

bool CKSTimeline::copyStickerToTrack(CKSTrackSticker* sticker, CKSVideoTrack* source,
                                     CKSVideoTrack* target, int64_t position)
{
    CEkProjTrackAnimatedSticker* engineSticker = sticker ? sticker->engineSticker() : nullptr;
    if (!engineSticker || !source || !target)
        return false;
    // A sticker without an instance is treated as having no custom image.
    const CEkAppFxInstance* instance = engineSticker->getInstance();
    const QString customImage =
        instance ? instance->getStringVal(EkStickerParam::ExtImage1).toQString() : QString();
    // Package, custom image and panoramic state are fixed as the sticker is created; an image
    // string that is not empty also sets the custom flag. The remaining attributes follow through
    // the element.
    CKSTrackSticker* copy = target->addAnimatedSticker(
        position, sticker->getDuration(), engineSticker->getPackageId().toQString(),
        !customImage.isEmpty(), customImage, engineSticker->isPanoramic());
    // Nothing has been removed yet, so a refusal leaves the old sticker on its track.
    if (!copy)
        return false;

    KSCopyThroughElement(
        QLatin1String("sticker"),
        [&](QXmlStreamWriter& writer) { CKSEngineManager::writeSticker(writer, engineSticker); },
        [&](QXmlStreamReader& reader) {
            CKSEngineManager::readStickerAttributes(reader.attributes(), copy);
        });
    // The old sticker goes only after its element has been written and read, since writeSticker
    // works from its engine object.
    source->removeAnimatedSticker(sticker);
    return true;
}
