// Reading the project document: the root, the media lists, the timeline
// with its tracks and transitions, timeline effects and attachments.
#include "app/shell/KSEngineManager.h"
#include "app/shell/project/KSProjectReading.h"
#include "app/shell/project/KSProjectValues.h"
#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSVideoTrack.h"
#include "app/timeline/KSVideoTransition.h"
#include "engine/project/EkProjTrack.h"
#include "engine/project/EkProjTransition.h"

#include <QDebug>
#include <QVector>

#include <vector>

namespace {

// Shared by timeline effects and video transitions, which treat a missing type differently: an
// effect without one is taken as packaged, a transition as built-in.
const QLatin1String kProjectBuiltin("builtin");

void readFootages(QXmlStreamReader& reader, QStringList* list, bool audio)
{
    // The tag must be that of the element the reader stands on, or the walk would run on past it.
    // Names are appended to what the list already holds, duplicates included, and a footage
    // without a name adds an empty string.
    KSReadUntilEndOf(reader, audio ? QLatin1String("audioFootages") : QLatin1String("footages"),
                     [&] {
                         if (reader.name() == QLatin1String("footage"))
                             list->append(reader.attributes().value("name").toString());
                     });
}

// The frame rate of "fps" when it is two base-10 integers split at "/".
bool parseFrameRate(const QStringRef& text, SEkRational* rate)
{
    // Accepted: "30000/1001", giving 30000 and 1001. Rejected: "25" with one part, "29.97/1"
    // because the first part is no integer, and "30/0" because both numbers must be above zero. A
    // rejected text leaves the rate untouched, which lets readTimeline keep its default.
    const QVector<QStringRef> parts = text.split(QLatin1Char('/'));
    if (parts.size() != 2)
        return false;
    bool numOk = false, denOk = false;
    const int num = parts[0].toInt(&numOk, 10);
    const int den = parts[1].toInt(&denOk, 10);
    if (!numOk || !denOk || num <= 0 || den <= 0)
        return false;
    *rate = {num, den};
    return true;
}

void readTimelineVideoFx(QXmlStreamReader& reader, CKSTimeline* timeline)
{
    KSReadUntilEndOf(reader, QLatin1String("timelineVideoFxs"), [&] {
        if (reader.name() != QLatin1String("timelineVideoFx")) {
            reader.skipCurrentElement();
            return;
        }
        // The reader has to stay on this start tag until readTimelineVideoFxSettings below, which
        // takes the attributes from the reader again; nothing in between may advance it.
        const QXmlStreamAttributes attributes = reader.attributes();
        const int64_t inPoint = KSProjectInt(attributes.value("inPoint"));
        const int64_t duration = KSProjectInt(attributes.value("duration"));
        const QStringRef type = attributes.value("type");
        const QString name = attributes.value("defName").toString();
        // Effects of plug-ins are built-in effects under their prefixed name.
        CKSTimelineFilter* filter =
            type == kProjectBuiltin || type == QLatin1String("plugin")
                ? timeline->addBuiltinTimelineVideoFx(inPoint, duration, name)
                : timeline->addPackagedTimelineVideoFx(inPoint, duration, name);
        // With no effect to fill, the walk goes on inside the element. Children with other names
        // then fail the test at the top and are skipped one by one.
        if (!filter)
            return;
        if (attributes.hasAttribute("uiIndex"))
            filter->uiIndex = int32_t(KSProjectInt(attributes.value("uiIndex")));
        if (attributes.hasAttribute("uiType"))
            filter->uiType = int32_t(KSProjectInt(attributes.value("uiType")));
        if (attributes.hasAttribute("displayName"))
            filter->displayName = attributes.value("displayName").toString();
        CKSEngineManager::readTimelineVideoFxSettings(reader, filter);
    });
}

void applyTrackAttributes(const QXmlStreamAttributes& attributes, CKSTrack* track)
{
    if (attributes.hasAttribute("volume"))
        track->setVolume(float(KSProjectDouble(attributes.value("volume"))));
    if (attributes.hasAttribute("uiIndex"))
        track->uiIndex = int32_t(KSProjectInt(attributes.value("uiIndex")));
}

void readVideoTracks(QXmlStreamReader& reader, CKSTimeline* timeline)
{
    // Tags are compared as whole names, so "videoTrack" and "videoTracks" stay apart: the inner
    // walk ends with one track, the outer one with the list.
    KSReadUntilEndOf(reader, QLatin1String("videoTracks"), [&] {
        if (reader.name() != QLatin1String("videoTrack"))
            return;
        CKSVideoTrack* track = timeline->appendVideoTrack();
        if (!track) {
            reader.skipCurrentElement();
            return;
        }
        // Taken before the inner walk: once the reader leaves the start tag, attributes() no
        // longer returns them.
        applyTrackAttributes(reader.attributes(), track);
        // Children are applied in document order. For transitions the null argument means that
        // there is no snapshot, so they are created on the track.
        KSReadUntilEndOf(reader, QLatin1String("videoTrack"), [&] {
            if (reader.name() == QLatin1String("videos"))
                CKSEngineManager::readVideoClip(reader, track, nullptr);
            else if (reader.name() == QLatin1String("transitions"))
                CKSEngineManager::readVideoTransition(reader, track, nullptr);
            else if (reader.name() == QLatin1String("trackCaptions"))
                CKSEngineManager::readCaption(reader, track);
            else if (reader.name() == QLatin1String("trackCompoundCaptions"))
                CKSEngineManager::readCompoundCaption(reader, track);
            else if (reader.name() == QLatin1String("trackStickers"))
                CKSEngineManager::readSticker(reader, track);
            else if (reader.name() == QLatin1String("attachments"))
                CKSEngineManager::readAttachments(reader, track->engineTrack());
            else
                reader.skipCurrentElement();
        });
    });
}

void readAudioTracks(QXmlStreamReader& reader, CKSTimeline* timeline)
{
    KSReadUntilEndOf(reader, QLatin1String("audioTracks"), [&] {
        if (reader.name() != QLatin1String("audioTrack"))
            return;
        CKSAudioTrack* track = timeline->appendAudioTrack();
        if (!track) {
            reader.skipCurrentElement();
            return;
        }
        applyTrackAttributes(reader.attributes(), track);
        // Audio tracks know three kinds of children; captions and stickers would be skipped here
        // like any unknown name.
        KSReadUntilEndOf(reader, QLatin1String("audioTrack"), [&] {
            if (reader.name() == QLatin1String("audios"))
                CKSEngineManager::readAudioClip(reader, track, nullptr);
            else if (reader.name() == QLatin1String("transitions"))
                CKSEngineManager::readAudioTransition(reader, track, nullptr);
            else if (reader.name() == QLatin1String("attachments"))
                CKSEngineManager::readAttachments(reader, track->engineTrack());
            else
                reader.skipCurrentElement();
        });
    });
}

void emptyTimeline(CKSTimeline* timeline)
{
    // Removing from the end keeps the indexes still to come valid: with three tracks the order is
    // 2, 1, 0, while starting at 0 would shift the rest down. The counter is signed so that
    // passing below 0 ends the loop.
    for (int64_t i = timeline->videoTrackCount() - 1; i >= 0; --i)
        timeline->removeVideoTrack(unsigned(i));
    for (int64_t i = timeline->audioTrackCount() - 1; i >= 0; --i)
        timeline->removeAudioTrack(unsigned(i));
    // Each model of the list: a removal answers the list's next one, so a
    // walk in the engine's in-point order would stop early and leave the
    // effects added before an earlier-starting one in place.
    std::vector<CKSTimelineFilter*> filters;
    timeline->getTimelineVideoFxList(filters);
    for (CKSTimelineFilter* filter : filters)
        timeline->removeTimelineVideoFx(filter);
}

// On the transition a reader set or wrapped: the duration with its match
// mode, outside the snapshot, where the engine already holds both.
void applyTransitionDuration(const QXmlStreamAttributes& attributes, CKSTransition* transition,
                             int32_t matchMode, bool fromSnapshot)
{
    // The match mode travels with the duration: without a duration attribute, a given matchMode
    // has no effect.
    if (!fromSnapshot && attributes.hasAttribute("duration"))
        transition->setDuration(KSProjectInt(attributes.value("duration")), matchMode);
}

// In a snapshot the engine transition after the clip gets a new model in
// the map; an index already there keeps its entry. Null when there is
// nothing to wrap.
template <class Model, class... Arguments>
Model* wrapSnapshotTransition(CKSTrack* track, CKSEngineManager::TransitionSnapshot* snapshot,
                              int index, const Arguments&... arguments)
{
    CEkProjTrack* engineTrack = track->engineTrack();
    CEkProjTransition* transition =
        engineTrack ? engineTrack->getTransitionBySourceClipIndex(index) : nullptr;
    // The second test lets the first entry for an index win: when the document names the same
    // index twice, the second transition gets no model and its attributes are not applied.
    if (!transition || snapshot->contains(index))
        return nullptr;
    // The snapshot shares ownership through the inserted pointer, and the raw pointer returned
    // stays valid as long as something holds the model. Without the insert the model would be
    // deleted on return.
    QSharedPointer<Model> model(new Model(index, arguments...));
    model->setEngineTransition(transition);
    snapshot->insert(index, model);
    return model.data();
}

} // namespace

void KSApplyFxRegionSettings(const QXmlStreamAttributes& attributes, CKSFilter* filter)
{
    // Each setting is applied on its own, so an effect saved with just "intensity" keeps its other
    // five values.
    if (attributes.hasAttribute("intensity"))
        filter->setFilterIntensity(float(KSProjectDouble(attributes.value("intensity"))));
    if (attributes.hasAttribute("isRegional"))
        filter->setRegional(CKSEngineManager::readBoolText(attributes.value("isRegional")));
    if (attributes.hasAttribute("isIgnoreBackground"))
        filter->setIgnoreBackground(
            CKSEngineManager::readBoolText(attributes.value("isIgnoreBackground")));
    if (attributes.hasAttribute("isInverseRegion"))
        filter->setInverseRegion(CKSEngineManager::readBoolText(attributes.value("isInverseRegion")));
    if (attributes.hasAttribute("regionalFeatherWidth"))
        filter->setRegionalFeatherWidth(
            float(KSProjectDouble(attributes.value("regionalFeatherWidth"))));
    // Only the exact text "NDC" gives 0; every other value, even an empty one, gives 1.
    if (attributes.hasAttribute("regionCoordinateSystemType"))
        filter->setRegionCoordinateSystemType(
            attributes.value("regionCoordinateSystemType") == QLatin1String("NDC") ? 0 : 1);
}

void CKSEngineManager::readTimelineVideoFxSettings(QXmlStreamReader& reader,
                                                   CKSTimelineFilter* filter)
{
    // The reader must stand on the timelineVideoFx start tag here, because both the attributes and
    // the end of the walk below belong to that element. The filter must not be null.
    const QXmlStreamAttributes attributes = reader.attributes();
    KSApplyFxRegionSettings(attributes, filter);
    if (attributes.hasAttribute("zValue"))
        filter->setZValue(KSProjectTruncatedInt(attributes.value("zValue")));
    KSReadUntilEndOf(reader, QLatin1String("timelineVideoFx"), [&] {
        if (reader.name() == QLatin1String("fxParams"))
            readFxParams(reader, filter);
        else if (reader.name() == QLatin1String("attachments"))
            readAttachments(reader, filter->engineFx());
    });
}

QSharedPointer<CKSTimeline> CKSEngineManager::readProjectXml(
    const QByteArray& data, const QSharedPointer<CKSTimeline>& timeline, QStringList* mediaList,
    QStringList* audioList, QString* error)
{
    QXmlStreamReader reader(data);
    QSharedPointer<CKSTimeline> result;
    // After the root has been read, the loop runs on to the end of the document, so malformed text
    // behind the root is still reported as an error.
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() != QLatin1String("KSProject")) {
            reader.skipCurrentElement();
            continue;
        }
        rulerDuration = KSProjectInt(reader.attributes().value("rulerDuration"));
        // A null list is allowed: its condition fails and the element falls to the skip at the
        // end. When the root holds more than one timeline, the result of the last one is returned.
        KSReadUntilEndOf(reader, QLatin1String("KSProject"), [&] {
            if (reader.name() == QLatin1String("footages") && mediaList)
                readFootages(reader, mediaList, false);
            else if (reader.name() == QLatin1String("audioFootages") && audioList)
                readFootages(reader, audioList, true);
            else if (reader.name() == QLatin1String("timeline"))
                result = readTimeline(reader, timeline);
            else
                reader.skipCurrentElement();
        });
    }
    // The text is cleared on success, so an old message does not survive. A timeline may come back
    // together with an error, filled up to the place where the XML broke. A null result with an
    // empty error means that no timeline element was found or that none could be created.
    if (error)
        *error = reader.hasError() ? reader.errorString() : QString();
    return result;
}

QSharedPointer<CKSTimeline> CKSEngineManager::readTimeline(QXmlStreamReader& reader,
                                                           const QSharedPointer<CKSTimeline>& given)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    const int width = int(KSProjectInt(attributes.value("resWidth")));
    const int height = int(KSProjectInt(attributes.value("resHeight")));
    QSharedPointer<CKSTimeline> timeline = given;
    // A given timeline with an engine side is reused: the caller keeps the same object, its tracks
    // and effects are dropped and its size is changed. The document's fps and sampleRate are not
    // read on this path.
    if (timeline && timeline->engineTimeline()) {
        emptyTimeline(timeline.data());
        timeline->changeVideoSize(width, height, 0);
    }
    else {
        SEkVideoResolution video = editorVideoResolution();
        video.imageWidth = width;
        video.imageHeight = height;
        SEkRational frameRate = kEditorFrameRate;
        // The result can be ignored because a rejected fps leaves kEditorFrameRate in place.
        if (attributes.hasAttribute("fps"))
            parseFrameRate(attributes.value("fps"), &frameRate);
        SEkAudioResolution audio = editorAudioResolution();
        if (attributes.hasAttribute("sampleRate"))
            audio.sampleRate = int(KSProjectInt(attributes.value("sampleRate")));
        timeline = createTimeline(video, frameRate, audio, 0);
        if (!timeline) {
            // Moves the reader to the timeline's end tag so that readProjectXml can go on with the
            // elements after it.
            reader.skipCurrentElement();
            return {};
        }
    }
    KSReadUntilEndOf(reader, QLatin1String("timeline"), [&] {
        if (reader.name() == QLatin1String("videoTracks"))
            readVideoTracks(reader, timeline.data());
        else if (reader.name() == QLatin1String("audioTracks"))
            readAudioTracks(reader, timeline.data());
        else if (reader.name() == QLatin1String("timelineVideoFxs"))
            readTimelineVideoFx(reader, timeline.data());
        else
            reader.skipCurrentElement();
    });
    return timeline;
}

void CKSEngineManager::readAttachments(QXmlStreamReader& reader, CEkProjObject* target)
{
    // The track and effect readers pass the engine object on without checking it, so a null one is
    // met here by skipping the element.
    if (!target) {
        reader.skipCurrentElement();
        return;
    }
    KSReadUntilEndOf(reader, QLatin1String("attachments"), [&] {
        const QXmlStreamAttributes attributes = reader.attributes();
        // Two forms are understood: "obj" carries one attachment per attribute, the attribute's
        // name being the key, and "entry" carries one in its "key" and "value" attributes. An obj
        // with an attribute a of value 1 stores the same pair as an entry with key a and value 1.
        if (reader.name() == QLatin1String("obj")) {
            for (const QXmlStreamAttribute& attribute : attributes)
                target->setTemplateAttachment(CEkString::fromQString(attribute.name().toString()),
                                              CEkString::fromQString(attribute.value().toString()));
        }
        else if (reader.name() == QLatin1String("entry")) {
            target->setTemplateAttachment(
                CEkString::fromQString(attributes.value("key").toString()),
                CEkString::fromQString(attributes.value("value").toString()));
        }
        // Runs for every child, known or not, so elements nested inside one are not taken for
        // attachments.
        reader.skipCurrentElement();
    });
}

void CKSEngineManager::readVideoTransition(QXmlStreamReader& reader, CKSVideoTrack* track,
                                           TransitionSnapshot* snapshot)
{
    KSReadUntilEndOf(reader, QLatin1String("transitions"), [&] {
        const bool isTransition = reader.name() == QLatin1String("transition");
        // The attributes are copied before the skip, because afterwards the reader stands on the
        // end tag and has none to give.
        const QXmlStreamAttributes attributes = reader.attributes();
        reader.skipCurrentElement();
        if (!isTransition)
            return;
        const int index = int(KSProjectInt(attributes.value("index")));
        const bool builtin =
            !attributes.hasAttribute("type") || attributes.value("type") == kProjectBuiltin;
        const QString name = attributes.value("defName").toString();
        // There are three ways to get the transition: with a snapshot the engine's existing one is
        // wrapped and the track is not asked for a new one; otherwise the track sets a built-in or
        // a packaged one by name.
        CKSVideoTransition* transition =
            snapshot ? wrapSnapshotTransition<CKSVideoTransition>(
                           track, snapshot, index, name, int32_t(CKSTransition::VideoMedia),
                           int32_t(builtin ? CKSVideoTransition::BuiltinKind
                                           : CKSVideoTransition::PackagedKind))
            : builtin ? track->setBuiltinTransition(index, name)
                      : track->setPackagedTransition(index, name);
        if (!transition)
            return;
        applyTransitionDuration(attributes, transition,
                                int32_t(KSProjectInt(attributes.value("matchMode"))), snapshot);
        if (attributes.hasAttribute("displayName"))
            transition->displayName = attributes.value("displayName").toString();
    });
}

void CKSEngineManager::readAudioTransition(QXmlStreamReader& reader, CKSAudioTrack* track,
                                           TransitionSnapshot* snapshot)
{
    KSReadUntilEndOf(reader, QLatin1String("transitions"), [&] {
        const bool isTransition = reader.name() == QLatin1String("transition");
        const QXmlStreamAttributes attributes = reader.attributes();
        reader.skipCurrentElement();
        if (!isTransition)
            return;
        const int index = int(KSProjectInt(attributes.value("index")));
        const QString name = attributes.value("defName").toString();
        // Unlike the video reader, this one has no packaged kind and no display name, so type and
        // displayName are not read.
        CKSTransition* transition =
            snapshot ? wrapSnapshotTransition<CKSAudioTransition>(track, snapshot, index, name)
                     : track->setBuiltinTransition(index, name);
        if (!transition)
            return;
        // Audio transitions know only "fit" (1) and "none" (0).
        const int32_t matchMode = KSProjectInt(attributes.value("matchMode")) != 0 ? 1 : 0;
        applyTransitionDuration(attributes, transition, matchMode, snapshot);
    });
}
