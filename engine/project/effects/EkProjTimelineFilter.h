#pragma once

#include "engine/project/effects/EkProjAppFx.h"

class CEkProjTimeline;
class CEkProjTimelineFilterList;

// An effect laid over a time range of the whole timeline (timeline video
// effects, timeline captions and stickers). Its list keeps it ordered by in
// point; its times change under the timeline's filter-list mutex.
class CEkProjTimelineFilter : public CEkProjAppFx {
public:
    // Adopts the caller's reference on the instance.
    CEkProjTimelineFilter(CEkProjTimeline* timeline, CEkAppFxInstance* instance,
                          IEkProjectContext* context, int32_t objectType)
        : CEkProjAppFx(objectType, instance, context), m_timeline(timeline)
    {
    }

    // Forgets list and timeline, then detaches the effect.
    void detach(IEkProjectContext* context) override;
    // Duration limits of the class; 0 is no limit. A track edit truncates the
    // filter only down to its minimum.
    virtual int64_t getMinDuration() const { return 0; }
    virtual int64_t getMaxDuration() const { return 0; }

    // Each answers the resulting time; a detached filter keeps its times.
    // The list keeps the filter ordered by its new in point.
    int64_t changeInPoint(int64_t inPoint);
    int64_t changeOutPoint(int64_t outPoint);
    // Moves both times; the in point stops at 0.
    void movePosition(int64_t offset);

    CEkProjTimeline* getTimeline() const { return m_timeline; }
    int64_t getInPoint() const { return m_inPoint; }
    int64_t getOutPoint() const { return m_outPoint; }
    // Before listing: the range the owner gives a new filter.
    void setInitialRange(int64_t inPoint, int64_t outPoint)
    {
        m_inPoint = inPoint;
        m_outPoint = outPoint;
    }
    // Whether track edits move and truncate the filter.
    bool followsEdits() const { return m_followsEdits; }
    float getZValue() const { return m_zValue; }
    // Stored only while attached; a NaN is refused.
    void setZValue(float z);
    CEkProjTimelineFilterList* list() const { return m_list; }

protected:
    // Hooks around the time changes, outside the filter-list mutex; a track
    // edit that moves or truncates the filter also tells it.
    virtual void onBeforeTimeChange() {}
    virtual void onInPointChanged(int64_t) {}
    virtual void onOutPointChanged(int64_t) {}
    virtual void onMoved(int64_t) {}

private:
    friend struct EkFilterTimeOps;
    friend class CEkProjTimelineFilterList;

    // Under the timeline's filter-list mutex.
    void setTimesLocked(int64_t inPoint, int64_t outPoint);

    CEkProjTimeline* m_timeline;
    CEkProjTimelineFilterList* m_list = nullptr;
    int64_t m_inPoint = 0;
    int64_t m_outPoint = 0;
    bool m_followsEdits = true;
    float m_zValue = 0.0f;
};

// A video effect the application laid over the timeline, built in or from a
// video fx package.
class CEkProjTimelineVideoFx : public CEkProjTimelineFilter {
public:
    CEkProjTimelineVideoFx(CEkProjTimeline* timeline, CEkAppFxInstance* instance,
                           IEkProjectContext* context, const CEkString& packageId)
        : CEkProjTimelineFilter(timeline, instance, context, EkProjTimelineVideoFxType),
          m_packageId(packageId)
    {
    }

    // A packaged storyboard takes its package's description file for the
    // aspect ratio; nothing changes when the package is gone or unusable.
    void onTimelineAspectRatioChanged(uint32_t aspectFlag) override;

    bool isPackaged() const { return !m_packageId.isEmpty(); }
    // Empty for a built-in effect.
    const CEkString& getPackageId() const { return m_packageId; }

protected:
    // The engine timeline holds the files the effect reads: it is rebuilt.
    void onBeforeTimeChange() override;

private:
    CEkString m_packageId;
};
