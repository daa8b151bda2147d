#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class CEkProjTransition;

// The transitions of a track by the index of the clip they follow, in index
// order, kept in one sorted array: describing a long track walks it as one
// block of memory, and a track's edits mostly add at its end, replace a
// transition in its place or shift a whole stretch. Holds the pointers
// only; the track counts them. Walking it may meet holes (null transitions)
// where a transition was taken out.
class CEkProjTransitionTable {
public:
    using Entry = std::pair<int32_t, CEkProjTransition*>;
    using const_iterator = std::vector<Entry>::const_iterator;

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    size_t size() const { return m_entries.size() - m_holes; }
    bool contains(int32_t index) const { return find(index) != nullptr; }
    // The transition after the clip, else null.
    CEkProjTransition* find(int32_t index) const;
    // False, storing nothing, when the index has one already.
    bool insert(int32_t index, CEkProjTransition* transition);
    // Takes the transition after the clip out; null when there is none.
    CEkProjTransition* take(int32_t index);
    void clear();
    // Moves the transitions after clips first..last by delta, in index
    // order, and gives each its new index; one whose new index is taken by
    // a transition outside the stretch is taken out and handed to
    // `dropped`.
    void renumber(int32_t first, int32_t last, int32_t delta,
                  const std::function<void(CEkProjTransition*)>& dropped);

private:
    std::vector<Entry>::iterator lowerBound(int32_t index);
    std::vector<Entry>::const_iterator lowerBound(int32_t index) const;

    // Takes the holes out.
    void compact();

    std::vector<Entry> m_entries;
    size_t m_holes = 0;
};
