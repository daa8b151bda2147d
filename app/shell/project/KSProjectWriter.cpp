// Writing the project document: the root, the media lists, the timeline
// with its tracks, transitions, clips and timeline effects.
#include "app/shell/KSEngineManager.h"
#include "app/shell/project/KSMissingMedia.h"
#include "app/shell/project/KSProjectAttributes.h"
#include "app/shell/project/KSProjectClipElements.h"
#include "app/shell/project/KSProjectFxWriter.h"
#include "app/shell/project/KSProjectPositioner.h"
#include "app/shell/project/KSProjectValues.h"
#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoTrack.h"
#include "app/timeline/KSVideoTransition.h"
#include "engine/media/probing/EkMediaStreamInfo.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjTrack.h"
#include "engine/project/EkProjTrackFilterList.h"
#include "engine/project/EkProjTransition.h"
#include "engine/project/EkProjVideoClip.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/effects/EkProjClipFilter.h"
#include "engine/project/effects/EkProjTimelineFilter.h"
#include "engine/project/effects/EkProjTrackFilter.h"
#include "engine/streaming/context/EkStreamingContext.h"

#include <QDebug>
#include <QFileInfo>
#include <QXmlStreamWriter>

namespace {

// Writes one list of media files under the given element name; writeProjectRoot calls it for the
// media list and again for the audio list. An empty list leaves no element at all, so a reader has
// to take a missing list as empty.
void writeFootages(QXmlStreamWriter& writer, const char* element, const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    writer.writeStartElement(QLatin1String(element));
    for (const QString& path : paths) {
        writer.writeStartElement(QStringLiteral("footage"));
        KSWriteText(writer, "name", path);
        // The size is read from disk at save time; QFileInfo gives 0 for a file that does not
        // exist.
        KSWriteInt(writer, "sizeInByte", QFileInfo(path).size());
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

// The file holds a single volume, taken from the left channel. The right value is fetched because
// the call takes both, and is not passed on.
float leftGain(const CEkProjClip* clip)
{
    float left = 0, right = 0;
    clip->getVolumeGain(&left, &right);
    return left;
}

float leftGain(const CEkProjTrack* track)
{
    float left = 0, right = 0;
    track->getVolumeGain(&left, &right);
    return left;
}

void writeClipTrims(QXmlStreamWriter& writer, const CEkProjClip* clip)
{
    KSWriteInt(writer, "trimIn", clip->getTrimIn());
    KSWriteInt(writer, "trimOut", clip->getTrimOut());
    KSWriteInt(writer, "inPoint", clip->getInPoint());
    KSWriteInt(writer, "outPoint", clip->getOutPoint());
}

// Raw effects record the size of the picture they were set up for.
void writeRawImageSize(QXmlStreamWriter& writer, const CEkProjClip* clip)
{
    // The file is probed through the streaming context at save time, once for each raw effect.
    // With no manager, no context or a failed probe, neither attribute is written, rather than a
    // size of 0.
    CKSEngineManager* manager = CKSEngineManager::getInstance();
    CEkStreamingContext* context = manager ? manager->streamingContext() : nullptr;
    SEkAVFileInfo info;
    if (!context || !context->getAVFileInfo(clip->getFilePath(), &info, 0, nullptr))
        return;
    int width = info.videoStreamInfo.width;
    int height = info.videoStreamInfo.height;
    // Rotations 1 and 3 swap the sides, so the size is recorded as the picture is displayed: a
    // 1920 by 1080 stream with rotation 1 is written as 1080 by 1920.
    if (info.videoStreamInfo.displayRotation == 1 || info.videoStreamInfo.displayRotation == 3)
        std::swap(width, height);
    KSWriteInt(writer, "rawImgWidth", width);
    KSWriteInt(writer, "rawImgHeight", height);
}

// Serves both effect lists of a clip: raw picks the engine's list, the element name and whether
// the picture size is recorded. writeVideoClip calls it twice, so a clip can hold a videoFxs and a
// rawVideoFxs element.
void writeVideoFxList(QXmlStreamWriter& writer, const CEkProjClip* clip, bool raw)
{
    const int count = raw ? clip->getRawVideoFxCount() : clip->getVideoFxCount();
    if (count == 0)
        return;
    writer.writeStartElement(raw ? QStringLiteral("rawVideoFxs") : QStringLiteral("videoFxs"));
    for (int i = 0; i < count; ++i) {
        CEkProjVideoFx* fx = raw ? clip->getRawVideoFxByIndex(i) : clip->getVideoFxByIndex(i);
        // A null effect is logged and skipped before its element is opened, so start and end calls
        // stay paired and the list has one entry fewer.
        if (!fx) {
            qDebug() << (raw ? "video clip raw fx is null, index:" : "video clip fx is null, index:")
                     << i;
            continue;
        }
        writer.writeStartElement(QStringLiteral("videoFx"));
        if (raw)
            writeRawImageSize(writer, clip);
        KSWriteFxKind(writer, fx, QStringLiteral("type"));
        KSWriteFxRegionSettings(writer, fx);
        CKSEngineManager::writeFxParams(writer, fx->getInstance(), KSIsPackagedFx(fx));
        CKSEngineManager::writeAttachments(writer, fx);
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

// Finds the app's model of an engine clip by comparing engine pointers, not indexes, so the two
// lists need not be in the same order. The scan starts afresh for each clip written, so the cost
// can grow with the square of the clip count. Null means that no model was found or that the one
// found is not a CKSVideoClip; writeVideoClip then leaves out the model's attributes.
CKSVideoClip* modelOf(const CEkProjClip* clip, const CKSTrack* track)
{
    for (int64_t i = 0; i < track->clipCount(); ++i) {
        CKSClip* model = track->getClipByIndex(unsigned(i));
        if (model && model->engineClip() == clip)
            return dynamic_cast<CKSVideoClip*>(model);
    }
    return nullptr;
}

// Writes one transition at a cut. Video transitions go through KSWriteFxKind and may carry a
// display name from the app's model; audio ones are recorded as builtin with the engine's name,
// and no model is looked up for them.
void writeTransition(QXmlStreamWriter& writer, int index, CEkProjTransition* transition,
                     const CKSTrack* track, bool video)
{
    writer.writeStartElement(QStringLiteral("transition"));
    KSWriteInt(writer, "index", index);
    if (video) {
        KSWriteFxKind(writer, transition, QStringLiteral("type"));
    }
    else {
        writer.writeAttribute(QStringLiteral("type"), QStringLiteral("builtin"));
        KSWriteText(writer, "defName",
                  QString::fromUtf8(transition->getBuiltinFxName().toQByteArray()));
    }
    KSWriteInt(writer, "duration", transition->getDuration());
    KSWriteInt(writer, "matchMode", transition->getMatchMode());
    // The model is optional, and without one displayName is left out. The static_cast below is
    // unchecked, so it depends on video tracks holding CKSVideoTransition models.
    const CKSTransition* model =
        video ? track->getTransitionByEngineTransition(transition) : nullptr;
    if (model)
        KSWriteText(writer, "displayName",
                    static_cast<const CKSVideoTransition*>(model)->displayName);
    writer.writeEndElement();
}

// Expects a track whose engine track is not null; both callers test that first. The element is
// written even when no cut has a transition.
void writeTransitions(QXmlStreamWriter& writer, const CKSTrack* track, bool video)
{
    const CEkProjTrack* engineTrack = track->engineTrack();
    writer.writeStartElement(QStringLiteral("transitions"));
    // There is one cut fewer than there are clips, and a cut is numbered by the clip before it:
    // three clips give cuts 0 and 1. Cuts without a transition are skipped, so the index is what
    // ties an entry to its place.
    for (int cut = 0; cut + 1 < engineTrack->getClipCount(); ++cut)
        if (CEkProjTransition* transition = engineTrack->getTransitionBySourceClipIndex(cut))
            writeTransition(writer, cut, transition, track, video);
    writer.writeEndElement();
}

void writeTrackVideoFxs(QXmlStreamWriter& writer, const CEkProjTrack* track)
{
    const CEkProjTrackFilterList* list = track->filterList(CEkProjTrack::TrackVideoFxList);
    if (!list || !list->first())
        return;
    writer.writeStartElement(QStringLiteral("trackVideoFxs"));
    for (const CEkProjTrackFilter* fx = list->first(); fx; fx = list->next(fx)) {
        writer.writeStartElement(QStringLiteral("trackVideoFx"));
        KSWriteInt(writer, "inPoint", fx->getInPoint());
        // The engine gives an end point but the file stores a length: an effect from 2000 to 5000
        // is written with duration 3000.
        KSWriteInt(writer, "duration", fx->getOutPoint() - fx->getInPoint());
        KSWriteFxKind(writer, fx, QStringLiteral("defType"));
        KSWriteFxRegionSettings(writer, fx);
        CKSEngineManager::writeFxParams(writer, fx->getInstance(), KSIsPackagedFx(fx));
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

void writeTrackCaptions(QXmlStreamWriter& writer, const CEkProjVideoTrack* track)
{
    // The first caption is fetched before the element is opened, so a track without captions adds
    // nothing; the loop then starts from that same caption.
    CEkProjTrackCaption* caption = track->getFirstCaption();
    if (!caption)
        return;
    writer.writeStartElement(QStringLiteral("trackCaptions"));
    for (; caption; caption = track->getNextCaption(caption))
        CKSEngineManager::writeCaption(writer, caption);
    writer.writeEndElement();
}

// Compound captions are taken by index from the app's track model, unlike captions and stickers,
// which are walked on the engine track.
void writeTrackCompoundCaptions(QXmlStreamWriter& writer, const CKSVideoTrack* track)
{
    if (track->compoundCaptionCount() == 0)
        return;
    writer.writeStartElement(QStringLiteral("trackCompoundCaptions"));
    for (int i = 0; i < track->compoundCaptionCount(); ++i)
        CKSEngineManager::writeCompoundCaption(writer, track->compoundCaptionAt(i));
    writer.writeEndElement();
}

void writeTrackStickers(QXmlStreamWriter& writer, const CEkProjVideoTrack* track)
{
    CEkProjTrackAnimatedSticker* sticker = track->getFirstAnimatedSticker();
    if (!sticker)
        return;
    writer.writeStartElement(QStringLiteral("trackStickers"));
    for (; sticker; sticker = track->getNextAnimatedSticker(sticker))
        CKSEngineManager::writeSticker(writer, sticker);
    writer.writeEndElement();
}

} // namespace

void KSWriteClipSound(QXmlStreamWriter& writer, const CEkProjClip* clip)
{
    KSWriteReal(writer, "volume", leftGain(clip));
    KSWriteReal(writer, "speed", clip->getSpeed());
    KSWriteText(writer, "curvesSpeedString", clip->getClipVariableSpeedCurvesString().toQString());
    KSWriteBool(writer, "keepAudioPitch", clip->getKeepPitch());
    KSWriteInt(writer, "fadeInDuration", clip->getFadeInDuration());
    KSWriteInt(writer, "fadeOutDuration", clip->getFadeOutDuration());
}

// Combines two sources: the ui values and the display name come from the app's filter; the times,
// kind, z value and parameters come from its engine effect. That effect is used without a null
// test, so callers must check it, as the loop in writeProjectRoot does.
void CKSEngineManager::writeTimelineVideoFx(QXmlStreamWriter& writer,
                                            const CKSTimelineFilter* filter)
{
    const auto* fx = static_cast<const CEkProjTimelineVideoFx*>(filter->engineFx());
    writer.writeStartElement(QStringLiteral("timelineVideoFx"));
    KSWriteInt(writer, "uiIndex", filter->uiIndex);
    KSWriteInt(writer, "uiType", filter->uiType);
    KSWriteText(writer, "displayName", filter->displayName);
    KSWriteInt(writer, "inPoint", fx->getInPoint());
    KSWriteInt(writer, "duration", fx->getOutPoint() - fx->getInPoint());
    KSWriteFxKind(writer, fx, QStringLiteral("type"));
    KSWriteFxRegionSettings(writer, fx);
    KSWriteReal(writer, "zValue", fx->getZValue());
    CKSEngineManager::writeFxParams(writer, fx->getInstance(), fx->isPackaged());
    CKSEngineManager::writeAttachments(writer, fx);
    writer.writeEndElement();
}

// Builds the whole document in memory and returns its bytes. The writer works on a pointer to
// data, so data is declared first and outlives it. A null timeline still gives a document, holding
// the ruler duration and the media lists.
QByteArray CKSEngineManager::writeProjectXml(CKSTimeline* timeline, int64_t rulerDuration,
                                             const QStringList& mediaList,
                                             const QStringList& audioList)
{
    QByteArray data;
    QXmlStreamWriter writer(&data);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writeProjectRoot(writer, timeline, rulerDuration, mediaList, audioList);
    writer.writeEndDocument();
    return data;
}

void CKSEngineManager::writeProjectRoot(QXmlStreamWriter& writer, CKSTimeline* timeline,
                                        int64_t rulerDuration, const QStringList& mediaList,
                                        const QStringList& audioList)
{
    writer.writeStartElement(QStringLiteral("KSProject"));
    // QXmlStreamWriter accepts attributes only before the element has any content, so the version
    // has to be written ahead of the footage lists.
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0.0"));
    KSWriteInt(writer, "rulerDuration", rulerDuration);
    writeFootages(writer, "footages", mediaList);
    writeFootages(writer, "audioFootages", audioList);
    if (timeline) {
        // Preview objects are removed before the tracks and effects are read, so that they do not
        // end up in the file. Saving therefore changes a timeline that is in preview mode.
        if (timeline->previewMode())
            timeline->removePreviewObjects();
        const CEkProjTimeline* engineTimeline = timeline->engineTimeline();
        if (!engineTimeline) {
            qDebug() << "timeline is null";
        }
        else {
            writer.writeStartElement(QStringLiteral("timeline"));
            const SEkRational& rate = engineTimeline->getFrameRate();
            KSWriteInt(writer, "resWidth", engineTimeline->getVideoResolution().imageWidth);
            KSWriteInt(writer, "resHeight", engineTimeline->getVideoResolution().imageHeight);
            // The rate is written as a fraction because a decimal could round it: 30000/1001 stays
            // exact, while 29.97 would not.
            writer.writeAttribute(QStringLiteral("fps"),
                                  QString::number(rate.num) + QLatin1Char('/')
                                      + QString::number(rate.den));
            KSWriteInt(writer, "sampleRate", engineTimeline->getAudioResolution().sampleRate);
            // A count of 0 is false here, so a timeline without video tracks gets no videoTracks
            // element; audio tracks are handled the same way.
            if (const int64_t count = timeline->videoTrackCount()) {
                writer.writeStartElement(QStringLiteral("videoTracks"));
                for (int64_t i = 0; i < count; ++i) {
                    if (CKSVideoTrack* track = timeline->getVideoTrackByIndex(unsigned(i)))
                        writeVideoTrack(writer, track, false);
                    else
                        qDebug() << "video track is null, index:" << i;
                }
                writer.writeEndElement();
            }
            if (const int64_t count = timeline->audioTrackCount()) {
                writer.writeStartElement(QStringLiteral("audioTracks"));
                for (int64_t i = 0; i < count; ++i) {
                    if (CKSAudioTrack* track = timeline->getAudioTrackByIndex(unsigned(i)))
                        writeAudioTrack(writer, track, false);
                    else
                        qDebug() << "audio track is null, index:" << i;
                }
                writer.writeEndElement();
            }
            if (timeline->getFirstTimelineVideoFx()) {
                writer.writeStartElement(QStringLiteral("timelineVideoFxs"));
                for (const CKSTimelineFilter* filter = timeline->getFirstTimelineVideoFx();
                     filter && filter->engineFx(); filter = timeline->getNextTimelineVideoFx(filter))
                    writeTimelineVideoFx(writer, filter);
                writer.writeEndElement();
            }
            writer.writeEndElement();
        }
    }
    writer.writeEndElement();
}

// Saves an object's attachments, one child element per key; tracks, clips and effects share it. A
// null object or one without attachments writes nothing, so callers need not test first.
void CKSEngineManager::writeAttachments(QXmlStreamWriter& writer, const CEkProjObject* object)
{
    if (!object || object->getTemplateAttachments().empty())
        return;
    writer.writeStartElement(QStringLiteral("attachments"));
    for (const auto& [key, value] : object->getTemplateAttachments()) {
        // The key is cleaned before it is tested, so the test sees the name as it will be written.
        // A key "note" becomes an attribute of obj; "2nd" fails on its leading digit and goes into
        // an entry.
        const QString name = KSProjectXmlText(key.toQString());
        // A key that cannot be an attribute name would make the file
        // unreadable; it goes into an entry of its own.
        if (KSIsXmlName(name)) {
            writer.writeStartElement(QStringLiteral("obj"));
            writer.writeAttribute(name, KSProjectXmlText(value.toQString()));
        }
        else {
            writer.writeStartElement(QStringLiteral("entry"));
            writer.writeAttribute(QStringLiteral("key"), name);
            writer.writeAttribute(QStringLiteral("value"), KSProjectXmlText(value.toQString()));
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

// Writes the track's settings, its clips, the transitions between them and then the extras. With
// clipsOnly the track's own effects, captions, stickers and attachments are left out, while the
// clips keep theirs. A null track or one without an engine track writes nothing.
void CKSEngineManager::writeVideoTrack(QXmlStreamWriter& writer, CKSVideoTrack* track,
                                       bool clipsOnly)
{
    const CEkProjTrack* engineTrack = track ? track->engineTrack() : nullptr;
    if (!engineTrack)
        return;
    writer.writeStartElement(QStringLiteral("videoTrack"));
    KSWriteReal(writer, "volume", leftGain(engineTrack));
    KSWriteInt(writer, "uiIndex", track->uiIndex);
    if (engineTrack->getClipCount() > 0) {
        writer.writeStartElement(QStringLiteral("videos"));
        for (int i = 0; i < engineTrack->getClipCount(); ++i) {
            if (CEkProjClip* clip = engineTrack->getClipByIndex(i))
                writeVideoClip(writer, clip, track);
            else
                qDebug() << "clip is null, index:" << i;
        }
        writer.writeEndElement();
    }
    if (engineTrack->getClipCount() > 1)
        writeTransitions(writer, track, true);
    if (!clipsOnly) {
        writeTrackVideoFxs(writer, engineTrack);
        writeTrackCaptions(writer, static_cast<const CEkProjVideoTrack*>(engineTrack));
        writeTrackCompoundCaptions(writer, track);
        writeTrackStickers(writer, static_cast<const CEkProjVideoTrack*>(engineTrack));
        writeAttachments(writer, engineTrack);
    }
    writer.writeEndElement();
}

void CKSEngineManager::writeAudioTrack(QXmlStreamWriter& writer, CKSAudioTrack* track, bool)
{
    const CEkProjTrack* engineTrack = track ? track->engineTrack() : nullptr;
    if (!engineTrack)
        return;
    writer.writeStartElement(QStringLiteral("audioTrack"));
    KSWriteReal(writer, "volume", leftGain(engineTrack));
    KSWriteInt(writer, "uiIndex", track->uiIndex);
    if (track->clipCount() > 0) {
        writer.writeStartElement(QStringLiteral("audios"));
        for (int i = 0; i < engineTrack->getClipCount(); ++i) {
            if (CEkProjClip* clip = engineTrack->getClipByIndex(i))
                writeAudioClip(writer, clip, track);
            else
                qDebug() << "clip is null, index:" << i;
        }
        writer.writeEndElement();
    }
    // Unlike for video there is no test of the clip count here: an audio track with one clip or
    // none gets an empty transitions element.
    writeTransitions(writer, track, false);
    writeAttachments(writer, engineTrack);
    writer.writeEndElement();
}

// Expects a clip from a video track, since the cast to CEkProjVideoClip is unchecked. Crop,
// carrier type and the blank and split flags come from the app's model, the rest from the engine
// clip.
void CKSEngineManager::writeVideoClip(QXmlStreamWriter& writer, CEkProjClip* clip, CKSTrack* track)
{
    if (!clip || !track)
        return;
    auto* videoClip = static_cast<CEkProjVideoClip*>(clip);
    writer.writeStartElement(QStringLiteral("video"));
    if (const CKSVideoClip* model = modelOf(clip, track)) {
        KSWriteInt(writer, "clipType", model->carrierType);
        KSWriteReal(writer, "cropTransX", model->getCropTranslation().x());
        KSWriteReal(writer, "cropTransY", model->getCropTranslation().y());
        KSWriteReal(writer, "cropScale", model->getCropScale());
        KSWriteBool(writer, "blankClip", model->blankClip);
        KSWriteBool(writer, "splitAudio", model->splitAudio);
    }
    KSWriteInt(writer, "index", clip->getIndex());
    KSWriteText(writer, "path", KSSavedMediaPath(clip));
    KSWriteInt(writer, "avfileType", videoClip->isImage() ? 1 : 0);
    writeClipTrims(writer, clip);
    KSWriteClipSound(writer, clip);
    // The engine's value is multiplied into degrees, so 3 is written as 270; widening to 64 bits
    // comes before the multiplication.
    KSWriteInt(writer, "extraRotation", int64_t(videoClip->getExtraRotation()) * 90);
    KSWriteBool(writer, "enableClipFreezeFrame", videoClip->isClipFreezeFrameEnabled());
    KSWriteInt(writer, "freezeFrameTrimPos", videoClip->getClipFreezeFrameTrimPosition());
    writeVideoFxList(writer, clip, false);
    writeVideoFxList(writer, clip, true);
    KSWritePositioner(writer, videoClip);
    writeAttachments(writer, clip);
    writer.writeEndElement();
}

void CKSEngineManager::writeAudioClip(QXmlStreamWriter& writer, CEkProjClip* clip, CKSTrack* track)
{
    if (!clip || !track)
        return;
    writer.writeStartElement(QStringLiteral("audio"));
    KSWriteText(writer, "path", KSSavedMediaPath(clip));
    writeClipTrims(writer, clip);
    // This attachment is written as an attribute with a fixed name, so a reader finds it under
    // canReplace and not under the attachment's key.
    KSWriteText(writer, "canReplace",
              clip->getTemplateAttachment(CEkString("XSTemplate-FootageCanReplace")).toQString());
    KSWriteClipSound(writer, clip);
    if (clip->getAudioFxCount() > 0) {
        writer.writeStartElement(QStringLiteral("audioFxs"));
        for (int i = 0; i < clip->getAudioFxCount(); ++i) {
            CEkProjAudioFx* fx = clip->getAudioFxByIndex(i);
            if (!fx) {
                qDebug() << "audio clip fx is null, index:" << i;
                continue;
            }
            writer.writeStartElement(QStringLiteral("audioFx"));
            writer.writeAttribute(QStringLiteral("type"), QStringLiteral("builtin"));
            KSWriteText(writer, "defName", QString::fromUtf8(fx->getBuiltinFxName().toQByteArray()));
            // Audio effects are recorded as builtin just above, so the argument that tells
            // packaged effects apart is false here.
            writeFxParams(writer, fx->getInstance(), false);
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
}
