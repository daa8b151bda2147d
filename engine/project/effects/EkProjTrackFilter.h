#pragma once

#include "engine/project/EkProjObject.h"

class CEkProjTrackFilterList;

// An object laid over a time range of a track (track video effect, caption,
// sticker, compound caption). The in-point ordered list it sits in keeps its
// neighbour links.
class CEkProjTrackFilter : public CEkProjObject {
public:
    // The out point that means "to the end of the track".
    static constexpr int64_t OpenOutPoint = INT64_MIN;

    CEkProjTrackFilter(int32_t objectType, IEkProjectContext* context, int64_t inPoint,
                       int64_t outPoint)
        : CEkProjObject(objectType, context), m_inPoint(inPoint), m_outPoint(outPoint)
    {
    }

    int64_t getInPoint() const { return m_inPoint; }
    int64_t getOutPoint() const { return m_outPoint; }
    CEkProjTrackFilterList* list() const { return m_list; }
    CEkProjTrackFilter* previous() const { return m_previous; }
    CEkProjTrackFilter* next() const { return m_next; }

    // Joins the neighbours to each other and forgets them.
    void unlink()
    {
        if (m_previous)
            m_previous->m_next = m_next;
        if (m_next)
            m_next->m_previous = m_previous;
        m_previous = m_next = nullptr;
    }

private:
    friend class CEkProjTrackFilterList;

    int64_t m_inPoint;
    int64_t m_outPoint;
    CEkProjTrackFilterList* m_list = nullptr;
    CEkProjTrackFilter* m_previous = nullptr;
    CEkProjTrackFilter* m_next = nullptr;
};
