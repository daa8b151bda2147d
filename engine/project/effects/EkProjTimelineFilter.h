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
    // The shortest range a track edit may truncate the filter to; 0 is any.
    virtual int64_t getMinDuration() const { return 0; }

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
    // Told after a track edit moved the filter or truncated its out point.
    virtual void onMoved(int64_t) {}
    virtual void onOutPointChanged(int64_t) {}

private:
    friend class CEkProjTimelineFilterList;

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

    bool isPackaged() const { return !m_packageId.isEmpty(); }
    // Empty for a built-in effect.
    const CEkString& getPackageId() const { return m_packageId; }

private:
    CEkString m_packageId;
};
