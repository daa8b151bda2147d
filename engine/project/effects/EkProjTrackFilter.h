#pragma once

#include "engine/project/effects/EkProjAppFx.h"

class CEkProjTrack;
class CEkProjTrackFilterList;

// An effect laid over a time range of a track (track video effect, caption,
// sticker, compound caption). The in-point ordered list it sits in keeps its
// neighbour links; its times change only through the three time operations,
// which keep in < out and in >= 0, under the track's filter lock.
class CEkProjTrackFilter : public CEkProjAppFx {
public:
    // The out point that means "to the end of the track".
    static constexpr int64_t OpenOutPoint = INT64_MIN;

    // Adopts the caller's reference on the instance. In and out point start
    // at 0; the owner sets them before listing the filter.
    CEkProjTrackFilter(CEkProjTrack* track, CEkAppFxInstance* instance, IEkProjectContext* context,
                       int32_t objectType)
        : CEkProjAppFx(objectType, instance, context), m_track(track)
    {
    }

    // Unlinks, forgets list, neighbours and track, then detaches the effect.
    void detach(IEkProjectContext* context) override;
    // Duration limits of the class; 0 is no limit.
    virtual int64_t getMinDuration() const { return 0; }
    virtual int64_t getMaxDuration() const { return 0; }

    // Each answers the resulting time; a detached filter keeps its times.
    int64_t changeInPoint(int64_t inPoint);
    int64_t changeOutPoint(int64_t outPoint);
    void movePosition(int64_t offset);
    // Before listing: the range the owner gives a new filter.
    void setInitialRange(int64_t inPoint, int64_t outPoint)
    {
        m_inPoint = inPoint;
        m_outPoint = outPoint;
    }

    CEkProjTrack* getTrack() const { return m_track; }
    int64_t getInPoint() const { return m_inPoint; }
    int64_t getOutPoint() const { return m_outPoint; }
    float getZValue() const { return m_zValue; }
    // Stored only while attached.
    void setZValue(float z);
    bool isClipAffinityEnabled() const { return m_clipAffinity; }
    void setClipAffinityEnabled(bool enabled) { m_clipAffinity = enabled; }
    CEkProjTrackFilterList* list() const { return m_list; }
    CEkProjTrackFilter* previous() const { return m_previous; }
    CEkProjTrackFilter* next() const { return m_next; }

    // Joins the neighbours to each other and forgets them.
    void unlink();

protected:
    // Hooks around the time operations, outside the filter lock.
    virtual void onBeforeTimeChange() {}
    virtual void onInPointChanged(int64_t) {}
    virtual void onOutPointChanged(int64_t) {}
    virtual void onMoved(int64_t) {}

private:
    friend struct EkFilterTimeOps;
    friend class CEkProjTrackFilterList;

    // Under the track's filter lock: the in point (re-sorted in the list) and
    // the out point.
    void setTimesLocked(int64_t inPoint, int64_t outPoint);

    CEkProjTrack* m_track;
    CEkProjTrackFilterList* m_list = nullptr;
    CEkProjTrackFilter* m_previous = nullptr;
    CEkProjTrackFilter* m_next = nullptr;
    int64_t m_inPoint = 0;
    int64_t m_outPoint = 0;
    bool m_clipAffinity = true;
    float m_zValue = 0.0f;
};
