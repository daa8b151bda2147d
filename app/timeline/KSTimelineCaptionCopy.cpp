// Moving a caption or compound caption to another track (a new one there
// takes every attribute, and a caption its attachments, of the old one
// through its project-file element), and carrying what a carrier clip
// carries along when the clip moves to another track.
#include "app/shell/KSEngineManager.h"
#include "app/shell/project/KSProjectReading.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTimelineElementCopy.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSTrackCompoundCaption.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/project/captions/EkProjTrackCaption.h"

// The move is create, fill, then remove. The new caption is made on the target first, its
// attributes are filled in from the old one, and the old one is deleted only after that, so each
// early return leaves the source track as it was.
bool CKSTimeline::copyCaptionToTrack(CKSTrackCaption* caption, CKSVideoTrack* source,
                                     CKSVideoTrack* target, int64_t position)
{
    CEkProjTrackCaption* engineCaption = caption ? caption->engineCaption() : nullptr;
    if (!engineCaption || !source || !target)
        return false;
    const QString text = caption->getText();
    // A modular caption is created without a style id, while the other kind needs the engine
    // caption's style id at creation. The start comes from position and the length from the old
    // caption, so one of 3000000 moved to 5000000 ends at 8000000.
    CKSTrackCaption* copy = caption->isModular()
                                ? target->addModularCaption(text, position, caption->getDuration())
                                : target->addCaption(text, position, caption->getDuration(),
                                                     engineCaption->getStyleId().toQString());
    if (!copy)
        return false;
    KSCopyThroughElement(
        QLatin1String("caption"),
        [&](QXmlStreamWriter& writer) { CKSEngineManager::writeCaption(writer, engineCaption); },
        [&](QXmlStreamReader& reader) {
            // The attributes must be read before the loop below advances the reader, because they
            // belong to the start tag it stands on.
            CKSEngineManager::readCaptionAttributes(reader.attributes(), copy);
            // Its attachments go with it: nothing the caption carries is lost.
            KSReadUntilEndOf(reader, QLatin1String("caption"), [&] {
                if (reader.name() == QLatin1String("attachments"))
                    CKSEngineManager::readAttachments(reader, copy->engineCaption());
            });
        });
    // Removal comes last because writeCaption reads the old engine caption; the caption pointer
    // must not be used after this.
    source->removeCaption(caption);
    return true;
}

bool CKSTimeline::copyCompoundCaptionToTrack(CKSTrackCompoundCaption* caption,
                                             CKSVideoTrack* source, CKSVideoTrack* target,
                                             int64_t position)
{
    if (!caption || !caption->engineCompoundCaption() || !source || !target)
        return false;
    // The package id is needed at creation; the rest follows through the element.
    CKSTrackCompoundCaption* copy =
        target->addCompoundCaption(position, caption->getDuration(), caption->getPackageId());
    if (!copy)
        return false;
    KSCopyThroughElement(
        QLatin1String("compoundCaption"),
        [&](QXmlStreamWriter& writer) { CKSEngineManager::writeCompoundCaption(writer, caption); },
        [&](QXmlStreamReader& reader) {
            // The reader is passed along with the attributes, so the call can go on into the
            // element's children. The write side likewise takes the model and not its engine
            // object.
            CKSEngineManager::readCompoundCaptionAttributes(reader, reader.attributes(), copy);
        });
    source->removeCompoundCaption(caption);
    return true;
}

// The result tells only whether the look was copied. A carried object that is not found, or that
// the target refuses, still gives true and stays where it was.
bool CKSTimeline::copyClipAttachments(const CKSClip* source, CKSTrack* sourceTrack, CKSClip* target,
                                      CKSTrack* targetTrack, bool isVideo)
{
    if (!copyClipProperties(source, sourceTrack, target, isVideo))
        return false;
    // Source and sourceTrack need no null test here, since copyClipProperties has already refused
    // nulls; targetTrack was not part of that call. The kind tests also make the static casts
    // below valid.
    if (!isVideo || !targetTrack || source->kind() != CKSClip::VideoKind ||
        sourceTrack->kind() != CKSTrack::VideoKind || targetTrack->kind() != CKSTrack::VideoKind)
        return true;
    // Only video tracks are of the video kind.
    auto* from = static_cast<CKSVideoTrack*>(sourceTrack);
    auto* to = static_cast<CKSVideoTrack*>(targetTrack);
    // The object is looked up at the source clip's in point and recreated at the target clip's.
    // With clips at 2000000 and 5000000, it is searched for at 2000000 on the old track and starts
    // at 5000000 on the new one. Both clips must therefore still be in place when this runs.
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
    case CKSVideoClip::CarriesCompoundCaption:
        if (CKSTrackCompoundCaption* caption =
                from->firstAt(at, &CKSVideoTrack::getCompoundCaptionsByTimelinePosition))
            copyCompoundCaptionToTrack(caption, from, to, position);
        break;
    default:
        break;
    }
    return true;
}
