// Moving a caption to another track, and carrying what a carrier clip
// carries along when the clip moves to another track.
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSElementCopy.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoTrack.h"

bool CKSTimeline::copyCaptionToTrack(CKSTrackCaption* caption, CKSVideoTrack* source,
                                     CKSVideoTrack* target, int64_t position)
{
    CEkProjTrackCaption* engineCaption = caption ? caption->engineCaption() : nullptr;
    if (!engineCaption || !source || !target)
        return false;
    CKSTrackCaption* copy =
        caption->isModular()
            ? target->addModularCaption(caption->getText(), position, caption->getDuration())
            : target->addCaption(caption->getText(), position, caption->getDuration(),
                                 caption->getCaptionStylePackageId());
    if (!copy)
        return false;
    KSCopyThroughElement(
        QLatin1String("caption"),
        [&](QXmlStreamWriter& writer) { CKSEngineManager::writeCaption(writer, engineCaption); },
        [&](const QXmlStreamAttributes& attributes) {
            CKSEngineManager::readCaptionAttributes(attributes, copy);
        });
    source->removeCaption(caption);
    return true;
}

bool CKSTimeline::copyClipAttachments(const CKSClip* source, CKSTrack* sourceTrack, CKSClip* target,
                                      CKSTrack* targetTrack, bool isVideo)
{
    if (!copyClipProperties(source, sourceTrack, target, isVideo))
        return false;
    if (!isVideo || !targetTrack || source->kind() != CKSClip::VideoKind ||
        sourceTrack->kind() != CKSTrack::VideoKind || targetTrack->kind() != CKSTrack::VideoKind)
        return true;
    // Only video tracks are of the video kind.
    auto* from = static_cast<CKSVideoTrack*>(sourceTrack);
    auto* to = static_cast<CKSVideoTrack*>(targetTrack);
    const int64_t at = source->getInPoint();
    const int64_t position = target->getInPoint();
    switch (static_cast<const CKSVideoClip*>(source)->carrierType) {
    case CKSVideoClip::CarriesSticker:
        if (CKSTrackSticker* sticker =
                from->firstAt(at, &CKSVideoTrack::getStickersByTimelinePosition))
            copyStickerToTrack(sticker, from, to, position);
        break;
    case CKSVideoClip::CarriesCaption:
    case CKSVideoClip::CarriesRendererCaption:
        if (CKSTrackCaption* caption =
                from->firstAt(at, &CKSVideoTrack::getCaptionsByTimelinePosition))
            copyCaptionToTrack(caption, from, to, position);
        break;
    default:
        break;
    }
    return true;
}
