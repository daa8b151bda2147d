#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class CEkProjTrack;
class CEkProjTrackFilter;

// The filters of one kind on a track, ordered by in point (equal in points
// keep their insertion order), with neighbour links kept inside the filters
// so that a filter steps to the next without a search. No lock of its own:
// the owning track's filter lock guards every use.
class CEkProjTrackFilterList {
public:
    explicit CEkProjTrackFilterList(CEkProjTrack* owner) : m_owner(owner) {}
    ~CEkProjTrackFilterList();
    CEkProjTrackFilterList(const CEkProjTrackFilterList&) = delete;
    CEkProjTrackFilterList& operator=(const CEkProjTrackFilterList&) = delete;

    // False for null or for a filter already in a list or linked.
    bool add(CEkProjTrackFilter* filter);
    // Adds under the key, taking a reference, after the entries of equal key.
    void insert(CEkProjTrackFilter* filter, int64_t key);
    // Moves the filter's entry from its in point to the new key.
    void relink(CEkProjTrackFilter* filter, int64_t key);
    // Before a listed filter takes new times: re-sorts it when the in point
    // changes and keeps the longest reach of the list up to date.
    void retime(CEkProjTrackFilter* filter, int64_t inPoint, int64_t outPoint);

    CEkProjTrackFilter* first() const;
    CEkProjTrackFilter* next(const CEkProjTrackFilter* filter) const;
    // Appends, in list order, the filters whose range contains the position;
    // an open out point stands for the owner track's duration. Without open
    // out points only the entries within the longest reach before the
    // position are visited.
    void filtersAt(int64_t position, std::vector<CEkProjTrackFilter*>* filters) const;

    // Detaches the filter and answers the one after it; null when the filter
    // is not in this list or was the last.
    CEkProjTrackFilter* remove(CEkProjTrackFilter* filter);
    // Detaches and drops every filter while the owner has a timeline.
    void clear();

    int size() const { return int(m_entries.size()); }
    // The filter whose instance had the id when it was added; null if none.
    CEkProjTrackFilter* findById(int64_t id) const;

private:
    using Entries = std::multimap<int64_t, CEkProjTrackFilter*>;

    Entries::iterator find(const CEkProjTrackFilter* filter);
    void link(Entries::iterator entry);
    void forgetId(const CEkProjTrackFilter* filter);
    void moveEntry(Entries::iterator entry, int64_t key);
    // The reach of an entry is its filter's out point minus its key.
    void noteReach(int64_t key, int64_t outPoint);
    void forgetReach(int64_t key, int64_t outPoint);

    CEkProjTrack* m_owner;
    Entries m_entries;
    // Engine-side ids of the listed filters' instances.
    std::map<int64_t, CEkProjTrackFilter*> m_ids;
    // The reaches of the entries with a closed out point, and how many have
    // an open one: a position lies only in entries whose key is within the
    // longest reach before it.
    std::multiset<int64_t> m_reaches;
    int m_openEnded = 0;
};
