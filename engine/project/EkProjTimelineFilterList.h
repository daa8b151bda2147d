#pragma once

#include <cstdint>
#include <map>
#include <vector>

class CEkProjTimeline;
class CEkProjTimelineFilter;

// The timeline filters of one kind ordered by in point (equal in points keep
// their insertion order), with the map from engine-side id to filter that the
// engine's lookups use. No lock of its own: the timeline's filter-list mutex
// guards every use.
class CEkProjTimelineFilterList {
public:
    explicit CEkProjTimelineFilterList(CEkProjTimeline* owner) : m_owner(owner) {}
    ~CEkProjTimelineFilterList();
    CEkProjTimelineFilterList(const CEkProjTimelineFilterList&) = delete;
    CEkProjTimelineFilterList& operator=(const CEkProjTimelineFilterList&) = delete;

    // Lists the filter under its in point with a reference; false for null or
    // a filter already in a list.
    bool insert(CEkProjTimelineFilter* filter);
    // Detaches the filter with the owner's context and answers the one after
    // it; null when the filter is not in this list or was the last.
    CEkProjTimelineFilter* remove(CEkProjTimelineFilter* filter);
    // Detaches and drops every filter.
    void detachAll();

    CEkProjTimelineFilter* first() const;
    CEkProjTimelineFilter* next(const CEkProjTimelineFilter* filter) const;
    CEkProjTimelineFilter* findById(int64_t id) const;
    // Orders the listed filter under a new in point, after equal keys; the
    // filter's own times are the caller's.
    void rekey(CEkProjTimelineFilter* filter, int64_t inPoint);
    int size() const { return int(m_entries.size()); }

    // A track made room for length at the position: later filters that
    // follow edits move, straddling ones end at the position.
    void shiftForInsert(int64_t position, int64_t length);
    // A track closed [start, start + length): filters inside go, later ones
    // move back, straddling ones end at the start.
    void shiftForRemove(int64_t start, int64_t length);

private:
    using Entries = std::multimap<int64_t, CEkProjTimelineFilter*>;

    Entries::iterator find(const CEkProjTimelineFilter* filter);
    std::vector<CEkProjTimelineFilter*> snapshot() const;
    // Moves the filter by delta under its new in point.
    void move(CEkProjTimelineFilter* filter, int64_t delta);
    // Ends the filter at the position, or removes it when that would leave it
    // shorter than its minimum duration.
    void truncate(CEkProjTimelineFilter* filter, int64_t outPoint);

    CEkProjTimeline* m_owner;
    Entries m_entries;
    std::map<int64_t, CEkProjTimelineFilter*> m_ids;
};
