// The rebuild of a track's lists and the split, which rebuilds and then fits
// the two parts.
#include "app/timeline/KSAudioClip.h"
#include "app/timeline/KSClipPropertyCopy.h"
#include "app/timeline/KSTrack.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoTransition.h"
#include "engine/core/text/EkByteArray.h"
#include "engine/project/EkProjTrack.h"
#include "engine/project/EkProjTransition.h"
#include "engine/project/EkProjVideoClip.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjClipFilter.h"

#include <QHash>

#include <algorithm>

void CKSTrack::rebuild()
{
    rebuildClips();
    rebuildTransitions();
}

void CKSTrack::rebuildClips()
{
    // The old models live until the end, so each fresh one can take over
    // what only the model knew from the model of the same engine clip.
    QHash<const CEkProjClip*, QSharedPointer<CKSClip>> previous;
    for (const QSharedPointer<CKSClip>& clip : qAsConst(m_clips))
        if (clip->engineClip())
            previous.insert(clip->engineClip(), clip);
    m_clips.clear();
    for (int i = 0; i < m_engineTrack->getClipCount(); ++i) {
        CEkProjClip* engineClip = m_engineTrack->getClipByIndex(i);
        const QSharedPointer<CKSClip> fresh =
            wrapClip(engineClip->getFilePath().toQString(), engineClip);
        const CKSClip* old = previous.value(engineClip).data();
        if (m_kind == VideoKind) {
            auto* video = static_cast<CKSVideoClip*>(fresh.data());
            const auto* oldVideo = static_cast<const CKSVideoClip*>(old);
            if (oldVideo)
                video->takeModelFieldsFrom(*oldVideo);
            video->wrapEngineVideoFx(oldVideo);
        }
        else {
            if (old)
                fresh->takeModelFieldsFrom(*old);
            static_cast<CKSAudioClip*>(fresh.data())->wrapEngineAudioFx();
        }
        m_clips.append(fresh);
    }
}

void CKSTrack::rebuildTransitions()
{
    QHash<const CEkProjTransition*, QSharedPointer<CKSTransition>> previous;
    for (const QSharedPointer<CKSTransition>& transition : qAsConst(m_transitions))
        if (transition->engineTransition())
            previous.insert(transition->engineTransition(), transition);
    m_transitions.clear();
    for (int i = 0; i + 1 < m_engineTrack->getClipCount(); ++i)
        if (CEkProjTransition* transition = m_engineTrack->getTransitionBySourceClipIndex(i))
            m_transitions.insert(i,
                                 wrapTransition(i, transition, previous.value(transition).data()));
}

QSharedPointer<CKSTransition> CKSTrack::wrapTransition(int sourceClipIndex,
                                                       CEkProjTransition* transition,
                                                       const CKSTransition* previous)
{
    QSharedPointer<CKSTransition> fresh;
    if (transition->getKind() == CEkProjTransition::VideoKind) {
        const auto* video = static_cast<const CEkProjVideoTransition*>(transition);
        const bool packaged = video->getSourceKind() == EkPackagedFxSource;
        QSharedPointer<CKSVideoTransition> model(new CKSVideoTransition(
            sourceClipIndex,
            packaged ? video->getPackageId().toQString()
                     : QString::fromUtf8(video->getBuiltinFxName().toQByteArray()),
            CKSTransition::VideoMedia,
            packaged ? CKSVideoTransition::PackagedKind : CKSVideoTransition::BuiltinKind));
        if (previous && previous->mediaType() == CKSTransition::VideoMedia)
            model->displayName = static_cast<const CKSVideoTransition*>(previous)->displayName;
        fresh = model;
    }
    else {
        fresh.reset(new CKSAudioTransition(
            sourceClipIndex, QString::fromUtf8(transition->getBuiltinFxName().toQByteArray())));
    }
    if (previous)
        fresh->previewFlag = previous->previewFlag;
    fresh->setEngineTransition(transition);
    return fresh;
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
    KSCopyClipProperties(*left, *right);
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
