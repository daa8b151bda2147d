/*
 * Keeps a list of clip models in step with one engine track: the engine performs an edit first,
 * and the models follow only if it accepted. Adds and appends wrap the one new clip and put it
 * into the list, while insertions, moves, in-point changes and removals go through rebuild(). The
 * engine hands out a new clip with a reference that placeClip() or rebuildAfterInsert() adopts, so
 * each such result must pass through exactly one of them. Clip lookups search the model list,
 * whereas index and duration come straight from the engine track.
 */
#include "app/timeline/KSTrack.h"

#include "app/timeline/KSAttachments.h"
#include "app/timeline/KSAudioClip.h"
#include "app/timeline/KSTransition.h"
#include "app/timeline/KSVideoClip.h"
#include "engine/project/EkProjClip.h"
#include "engine/project/EkProjTrack.h"

#include <QDebug>

#include <algorithm>
#include <climits>

namespace {

// The engine's int index of an unsigned one; beyond its range is out of range.
int engineIndexOf(unsigned index)
{
    // The comparison is unsigned, so 3000000000 gives INT_MAX; a plain cast would turn it into a
    // negative index.
    return index > unsigned(INT_MAX) ? INT_MAX : int(index);
}

} // namespace

CKSTrack::CKSTrack(int32_t kind) : m_kind(kind) {}

CKSTrack::~CKSTrack() = default;

QString CKSTrack::getAttachment(const QString& key) const
{
    return KSGetAttachment(m_engineTrack.get(), key);
}

void CKSTrack::setAttachment(const QString& key, const QString& value)
{
    KSSetAttachment(m_engineTrack.get(), key, value);
}

// Changes only the track and the cached volume; the clip and transition lists stay as they were.
void CKSTrack::setEngineTrack(CEkProjTrack* track)
{
    // Assigned before the null test, so that null also lets go of the old track; m_volume then
    // keeps its last value.
    m_engineTrack = EkRetainCounted(track);
    if (!track)
        return;
    float right = 0.0f;
    track->getVolumeGain(&m_volume, &right);
}

void CKSTrack::getEngineTrack(CEkProjTrack** track) const
{
    if (!track || !m_engineTrack)
        return;
    // The caller must release this reference; m_engineTrack keeps its own.
    m_engineTrack->addRef();
    *track = m_engineTrack.get();
}

int CKSTrack::getIndex() const
{
    return m_engineTrack ? m_engineTrack->getIndex() : 0;
}

int64_t CKSTrack::getDuration() const
{
    return m_engineTrack ? m_engineTrack->getDuration() : 0;
}

int64_t CKSTrack::clipCount() const
{
    // The two counts can differ between an engine edit and the update of the list.
    return m_engineTrack ? m_engineTrack->getClipCount() : m_clips.size();
}

CKSClip* CKSTrack::getClipByIndex(unsigned index) const
{
    // The bound is the model list's size, not the engine's count. A caller's -1 arrives as a huge
    // unsigned value and gives null.
    return index < unsigned(m_clips.size()) ? m_clips[int(index)].data() : nullptr;
}

CKSClip* CKSTrack::getClipByTimelinePosition(int64_t position) const
{
    // The out point is exclusive: with clips [0, 100) and [100, 200), position 100 finds the
    // second.
    for (const QSharedPointer<CKSClip>& clip : m_clips)
        if (clip->getInPoint() <= position && clip->getOutPoint() > position)
            return clip.data();
    return nullptr;
}

CKSClip* CKSTrack::getClipForCutNear(int64_t position) const
{
    for (int i = 0; i < m_clips.size(); ++i) {
        const CKSClip* clip = m_clips[i].data();
        const int64_t in = clip->getInPoint();
        const int64_t out = clip->getOutPoint();
        if (in > position || out <= position)
            continue;
        // For a clip [100, 200) that is not the first, position 140 is 60 from the end and 40 from
        // the start, so the clip before it is returned; 150 is a tie and goes the same way; 160
        // gives the clip itself. The clip before is the list neighbour, even across a gap.
        if (i > 0 && out - position >= position - in)
            return m_clips[i - 1].data();
        return m_clips[i].data();
    }
    return nullptr;
}

CKSTransition* CKSTrack::getTransitionBySourceClipIndex(int index) const
{
    // QMap::value() answers a null pointer for a missing key, so a cut without a transition gives
    // null.
    return m_transitions.value(index).data();
}

CKSTransition* CKSTrack::getTransitionByEngineTransition(const CEkProjTransition* transition) const
{
    for (const QSharedPointer<CKSTransition>& model : m_transitions)
        if (model->engineTransition() == transition)
            return model.data();
    return nullptr;
}

float CKSTrack::getVolume() const
{
    if (!m_engineTrack)
        return m_volume;
    float left = 0.0f, right = 0.0f;
    m_engineTrack->getVolumeGain(&left, &right);
    // setVolume() gives both channels the same gain, so the left one stands for both.
    return left;
}

void CKSTrack::setVolume(float gain)
{
    if (m_engineTrack)
        m_engineTrack->setVolumeGain(gain, gain);
    // Cached even with an engine track, so that getVolume() still has the last gain once the track
    // is taken away.
    m_volume = gain;
}

QSharedPointer<CKSClip> CKSTrack::wrapClip(const QString& path, CEkProjClip* clip)
{
    // Any kind but VideoKind gets an audio model. The engine clip is attached before the model is
    // returned, so the list never receives one without it.
    if (m_kind == VideoKind) {
        QSharedPointer<CKSVideoClip> video(new CKSVideoClip(path, this));
        video->setEngineClip(clip);
        return video;
    }
    QSharedPointer<CKSAudioClip> audio(new CKSAudioClip(path, this));
    audio->setEngineClip(clip);
    return audio;
}

CKSClip* CKSTrack::placeClip(const QString& path, int engineIndex, CEkProjClip* clip, bool append)
{
    // Adopts the reference before the early return, so a clip handed out along with a negative
    // index is released too.
    const EkCountedPtr<CEkProjClip> held(clip);
    if (engineIndex < 0 || !clip)
        return nullptr;
    const QSharedPointer<CKSClip> model = wrapClip(path, clip);
    // The cap keeps the position within the list: with two models and engine index 3, the clip
    // goes in at 2, the end.
    if (append)
        m_clips.append(model);
    else
        m_clips.insert(std::min(int(m_clips.size()), engineIndex), model);
    return model.data();
}

CKSClip* CKSTrack::addClip(const QString& path, int64_t inPoint, int64_t trimIn, int64_t trimOut)
{
    if (!m_engineTrack)
        return nullptr;
    CEkProjClip* clip = nullptr;
    const int index =
        m_engineTrack->addClip(CEkString::fromQString(path), inPoint, trimIn, trimOut, &clip);
    return placeClip(path, index, clip, false);
}

CKSClip* CKSTrack::addClipAtInPoint(const QString& path, int64_t inPoint)
{
    if (!m_engineTrack)
        return nullptr;
    CEkProjClip* clip = nullptr;
    const int index = m_engineTrack->addClipAtInPoint(CEkString::fromQString(path), inPoint, &clip);
    return placeClip(path, index, clip, false);
}

CKSClip* CKSTrack::appendClip(const QString& path)
{
    if (!m_engineTrack) {
        qDebug() << "EksTrack is null";
        return nullptr;
    }
    CEkProjClip* clip = nullptr;
    const int index = m_engineTrack->appendClip(CEkString::fromQString(path), &clip);
    // When appending, the index serves only as the success test.
    return placeClip(path, index, clip, true);
}

CKSClip* CKSTrack::appendClipWithTrim(const QString& path, int64_t trimIn, int64_t trimOut)
{
    if (!m_engineTrack) {
        qDebug() << "EksTrack is null";
        return nullptr;
    }
    CEkProjClip* clip = nullptr;
    const int index =
        m_engineTrack->appendClipWithTrim(CEkString::fromQString(path), trimIn, trimOut, &clip);
    return placeClip(path, index, clip, true);
}

CKSClip* CKSTrack::rebuildAfterInsert(int engineIndex, CEkProjClip* clip)
{
    // Keeps the engine clip alive through the rebuild, because its index is read afterwards.
    const EkCountedPtr<CEkProjClip> held(clip);
    if (engineIndex < 0 || !clip)
        return nullptr;
    // The insertion pushed the clips after it along: a carrier clip among
    // them takes what it carries, which the rebuild would leave behind.
    CKSClip::notifyTrackOfChange(this);
    rebuild();
    // The clip is asked for its index now, as engineIndex only told whether the insertion
    // succeeded. It fits the rebuilt list, where element i wraps engine clip i.
    return getClipByIndex(unsigned(clip->getIndex()));
}

CKSClip* CKSTrack::insertClip(const QString& path, unsigned index)
{
    if (!m_engineTrack)
        return nullptr;
    CEkProjClip* clip = nullptr;
    const int inserted =
        m_engineTrack->insertClip(CEkString::fromQString(path), engineIndexOf(index), &clip);
    return rebuildAfterInsert(inserted, clip);
}

CKSClip* CKSTrack::insertClipWithTrim(const QString& path, int64_t trimIn, int64_t trimOut,
                                      unsigned index)
{
    if (!m_engineTrack)
        return nullptr;
    const CEkString file = CEkString::fromQString(path);
    CEkProjClip* clip = nullptr;
    // The append branch has no use for the index.
    const int inserted =
        m_engineTrack->getClipCount() > 0
            ? m_engineTrack->insertClipWithTrim(file, trimIn, trimOut, engineIndexOf(index), &clip)
            : m_engineTrack->appendClipWithTrim(file, trimIn, trimOut, &clip);
    return rebuildAfterInsert(inserted, clip);
}

bool CKSTrack::moveClip(int from, int to)
{
    // On refusal the lists are untouched, so clip pointers held by callers stay valid.
    if (!m_engineTrack || !m_engineTrack->moveClip(from, to))
        return false;
    rebuild();
    return true;
}

bool CKSTrack::changeClipInPoint(int index, int64_t inPoint, bool insert, bool keepGap)
{
    if (!m_engineTrack || !m_engineTrack->changeClipInPoint(index, inPoint, insert, keepGap))
        return false;
    // A carrier clip takes what it carries to its new place; the rebuild
    // below would forget where the clip was.
    CKSClip::notifyTrackOfChange(this);
    rebuild();
    return true;
}

bool CKSTrack::removeClip(unsigned index, bool keepSpace)
{
    if (!m_engineTrack || !m_engineTrack->removeClip(engineIndexOf(index), keepSpace))
        return false;
    // Drops the removed clip's model first, so that the models rebuild() starts from line up with
    // the engine again: removing 1 from A, B, C leaves A, C at 0 and 1.
    if (index < unsigned(m_clips.size()))
        m_clips.remove(int(index));
    rebuild();
    return true;
}
