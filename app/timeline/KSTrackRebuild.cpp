// The rebuild of a track's lists from a snapshot of the track's own
// document, and the split, which rebuilds and then fits the two parts.
#include "app/shell/KSEngineManager.h"
#include "app/shell/project/KSProjectReading.h"
#include "app/timeline/KSAudioClip.h"
#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSClipPropertyCopy.h"
#include "app/timeline/KSTrack.h"
#include "app/timeline/KSTransition.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/project/EkProjTrack.h"
#include "engine/project/EkProjVideoClip.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjClipFilter.h"

#include <QHash>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

// A freeze clip cut in two shows its one frame in both parts: the engine's
// right part would play on from the cut.
void keepFreezeFrame(const CKSVideoClip& left, CKSVideoClip& right)
{
    if (!left.isClipFreezeFrameEnabled())
        return;
    right.setFreezeFramePosition(left.getFreezeFramePosition());
    right.setClipFreezeFrameEnabled(true);
}

} // namespace

void CKSTrack::rebuild()
{
    QByteArray snapshot;
    writeTrackXml(&snapshot);
    const QVector<QSharedPointer<CKSClip>> previousClips = m_clips;
    const QMap<int32_t, QSharedPointer<CKSTransition>> previousTransitions = m_transitions;
    reloadFromTrackXml(snapshot);
    keepModelState(previousClips, previousTransitions);
}

void CKSTrack::writeTrackXml(QByteArray* out) const
{
    out->clear();
    QXmlStreamWriter writer(out);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    auto* self = const_cast<CKSTrack*>(this);
    if (m_kind == VideoKind)
        CKSEngineManager::writeVideoTrack(writer, static_cast<CKSVideoTrack*>(self), true);
    else
        CKSEngineManager::writeAudioTrack(writer, static_cast<CKSAudioTrack*>(self), true);
    writer.writeEndDocument();
}

void CKSTrack::reloadFromTrackXml(const QByteArray& data)
{
    m_clips.clear();
    m_transitions.clear();
    QXmlStreamReader reader(data);
    const QLatin1String trackElement(m_kind == VideoKind ? "videoTrack" : "audioTrack");
    const QLatin1String clipList(m_kind == VideoKind ? "videos" : "audios");
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() != trackElement) {
            reader.skipCurrentElement();
            continue;
        }
        KSReadUntilEndOf(reader, trackElement, [&] {
            if (reader.name() == clipList && m_kind == VideoKind)
                CKSEngineManager::readVideoClip(reader, this, &m_clips);
            else if (reader.name() == clipList)
                CKSEngineManager::readAudioClip(reader, this, &m_clips);
            else if (reader.name() == QLatin1String("transitions") && m_kind == VideoKind)
                CKSEngineManager::readVideoTransition(reader, static_cast<CKSVideoTrack*>(this),
                                                      &m_transitions);
            else if (reader.name() == QLatin1String("transitions"))
                CKSEngineManager::readAudioTransition(reader, static_cast<CKSAudioTrack*>(this),
                                                      &m_transitions);
            else
                reader.skipCurrentElement();
        });
    }
}

void CKSTrack::keepModelState(const QVector<QSharedPointer<CKSClip>>& previousClips,
                              const QMap<int32_t, QSharedPointer<CKSTransition>>& previousTransitions)
{
    // What only the models knew (the paths of a reversed clip, the models of
    // effects and the positioner that panels hold) goes over to the fresh
    // model of the same engine clip.
    QHash<const CEkProjClip*, const CKSClip*> previous;
    for (const QSharedPointer<CKSClip>& clip : previousClips)
        if (clip->engineClip())
            previous.insert(clip->engineClip(), clip.data());
    for (const QSharedPointer<CKSClip>& clip : qAsConst(m_clips)) {
        const CKSClip* old = previous.value(clip->engineClip());
        if (!old)
            continue;
        if (m_kind == VideoKind) {
            auto* video = static_cast<CKSVideoClip*>(clip.data());
            const auto* oldVideo = static_cast<const CKSVideoClip*>(old);
            video->takeModelFieldsFrom(*oldVideo);
            video->wrapEngineVideoFx(oldVideo);
        }
        else {
            clip->takeModelFieldsFrom(*old);
        }
    }
    QHash<const CEkProjTransition*, const CKSTransition*> previousByEngine;
    for (const QSharedPointer<CKSTransition>& transition : previousTransitions)
        if (transition->engineTransition())
            previousByEngine.insert(transition->engineTransition(), transition.data());
    for (const QSharedPointer<CKSTransition>& transition : qAsConst(m_transitions))
        if (const CKSTransition* old = previousByEngine.value(transition->engineTransition()))
            transition->previewFlag = old->previewFlag;
}

bool CKSTrack::splitClip(unsigned index, int64_t position)
{
    if (!m_engineTrack)
        return false;
    if (index >= unsigned(m_engineTrack->getClipCount()))
        return false;
    const CEkProjClip* clip = m_engineTrack->getClipByIndex(int(index));
    const int64_t durationBeforeSplit = clip->getOutPoint() - clip->getInPoint();
    if (!m_engineTrack->splitClip(int(index), position))
        return false;
    rebuild();
    CKSClip* left = getClipByIndex(index);
    CKSClip* right = getClipByIndex(index + 1);
    if (!left || !right)
        return false;
    if (m_kind == VideoKind)
        fitClipAnimationsAfterSplit(left, durationBeforeSplit);
    // The engine's right part has the speed, curve half and trims of its
    // own stretch; everything else it takes from the left part.
    KSCopyClipProperties(*left, this, *right, true);
    if (m_kind == VideoKind)
        keepFreezeFrame(static_cast<const CKSVideoClip&>(*left),
                        static_cast<CKSVideoClip&>(*right));
    // A fade belongs to the clip's own end: copied to both parts, the sound
    // would fade out and in again at a cut where it ran on before.
    left->setFadeOutDuration(0);
    right->setFadeInDuration(0);
    if (m_kind == VideoKind)
        fitClipAnimationsAfterSplit(right, durationBeforeSplit);
    return true;
}

void CKSTrack::fitClipAnimationsAfterSplit(CKSClip* clip, int64_t durationBeforeSplit)
{
    CEkProjClip* engineClip = clip->engineClip();
    if (!engineClip || engineClip->clipType() != CEkProjClip::VideoClip || durationBeforeSplit <= 0)
        return;
    CEkProjVideoFx* positioner = static_cast<CEkProjVideoClip*>(engineClip)->getPositionerFx();
    CEkAppFxInstance* fx = positioner ? positioner->getInstance() : nullptr;
    if (!fx)
        return;
    const int64_t duration = clip->getOutPoint() - clip->getInPoint();
    // The part's share of the duration, in single precision like the
    // products below.
    const float share = float(duration) / float(durationBeforeSplit);
    const bool hasIn = !fx->getStringVal("Package Id").isEmpty();
    const bool hasOut = !fx->getStringVal("Package2 Id").isEmpty();
    // Times are whole microseconds from the clip's start.
    const auto set = [fx](const char* name, double value) {
        fx->setFloatVal(name, double(int64_t(value)));
    };
    // The out-animation keeps its share of the length it had and ends with
    // the clip. The length is read before the end moves: read after, it
    // would come out negative whenever the animation began past the new end
    // and push the start beyond the clip.
    const auto outStart = [&] {
        const double length =
            fx->getFloatVal("Package2 Effect Out") - fx->getFloatVal("Package2 Effect In");
        set("Package2 Effect Out", double(duration));
        return double(duration) - double(float(length) * share);
    };
    if (hasIn && hasOut) {
        const double inEnd = double(int64_t(float(fx->getFloatVal("Package Effect Out")) * share));
        set("Package Effect Out", inEnd);
        set("Package2 Effect In", std::max(inEnd, outStart()));
    }
    else if (hasIn) {
        if (float(fx->getFloatVal("Package Effect Out")) > float(duration))
            set("Package Effect Out", double(duration));
    }
    else if (hasOut) {
        set("Package2 Effect In", outStart());
    }
}
