/*
 * Copies one clip's properties to another by writing the source as a project file element into
 * memory and reading that element back onto the target. What the file format keeps is thus what
 * gets copied, without a second list of properties. KSCopyClipProperties adds the model's own
 * fields, the gain per channel and the attachments around that step, and reloads the target's
 * cache at the end.
 */
#include "app/timeline/KSClipPropertyCopy.h"

#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSAudioClip.h"
#include "app/timeline/KSVideoClip.h"
#include "engine/project/EkProjClip.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

// Attaching the clip's own engine clip again is what reloads the cache. The kind selects the
// derived setter, so the subclass's part is reloaded along with the base's.
void KSRefreshClipCache(CKSClip& clip)
{
    if (clip.kind() == CKSClip::VideoKind)
        static_cast<CKSVideoClip&>(clip).setEngineClip(clip.engineClip());
    else
        static_cast<CKSAudioClip&>(clip).setEngineClip(clip.engineClip());
}

void KSApplyClipElement(const CKSClip& source, CKSTrack* sourceTrack, CKSClip& target,
                        bool keepSpeedAndFreezeFrame)
{
    // Writing only reads the engine clip; the writer takes it as it takes
    // every clip of a project it saves.
    auto* from = const_cast<CEkProjClip*>(source.engineClip());
    // The kinds have to match because the element is read back with the reader for the source's
    // kind, which casts the target to that type.
    if (!from || !sourceTrack || !target.engineClip() || source.kind() != target.kind())
        return;
    const bool video = source.kind() == CKSClip::VideoKind;
    QByteArray document;
    QXmlStreamWriter writer(&document);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    if (video)
        CKSEngineManager::writeVideoClip(writer, from, sourceTrack);
    else
        CKSEngineManager::writeAudioClip(writer, from, sourceTrack);
    writer.writeEndDocument();

    QXmlStreamReader reader(document);
    while (reader.readNextStartElement()) {
        // The reader stands on the element's start tag here, so the attributes are still
        // available. Elements with another name are skipped whole.
        if (video && reader.name() == QLatin1String("video"))
            CKSEngineManager::readVideoClipAttributes(reader, reader.attributes(),
                                                      &static_cast<CKSVideoClip&>(target), false,
                                                      keepSpeedAndFreezeFrame);
        else if (!video && reader.name() == QLatin1String("audio"))
            CKSEngineManager::readAudioClipAttributes(reader, reader.attributes(),
                                                      &static_cast<CKSAudioClip&>(target), false);
        else
            reader.skipCurrentElement();
    }
}

void KSCopyClipProperties(const CKSClip& source, CKSTrack* sourceTrack, CKSClip& target,
                          bool keepSpeedAndFreezeFrame)
{
    // Two video clips use the video version, which also takes the fields that only video clips
    // have; otherwise just the base's paths are copied.
    if (source.kind() == CKSClip::VideoKind && target.kind() == CKSClip::VideoKind)
        static_cast<CKSVideoClip&>(target).takeModelFieldsFrom(
            static_cast<const CKSVideoClip&>(source));
    else
        target.takeModelFieldsFrom(source);
    KSApplyClipElement(source, sourceTrack, target, keepSpeedAndFreezeFrame);
    // What the file may not keep: one volume stands for the engine clip's
    // gain per channel, and audio clip elements hold no attachments.
    const CEkProjClip* from = source.engineClip();
    if (CEkProjClip* to = target.engineClip(); from && to) {
        float left = 1.0f, right = 1.0f;
        from->getVolumeGain(&left, &right);
        // This has to follow the element, whose single volume would otherwise replace a gain of,
        // say, 1.0 left and 0.5 right.
        to->setVolumeGain(left, right);
        // The source's attachments are added to the target's; keys that only the target has are
        // not removed.
        for (const auto& attachment : from->getTemplateAttachments())
            to->setTemplateAttachment(attachment.first, attachment.second);
    }
    // The gains and attachments above went straight to the engine clip, past the model's cache, so
    // the reload has to come last.
    KSRefreshClipCache(target);
}
