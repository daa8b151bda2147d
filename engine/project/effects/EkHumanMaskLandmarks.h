#pragma once

#include "engine/project/effects/EkFaceLandmarks2D.h"

#include <array>
#include <cstddef>
#include <vector>

// The two landmark sets of a human mask.
class CEkHumanMaskLandmarks : public CEkFxArbitraryData {
public:
    using Set = std::vector<SEkLandmark2D>;

    // set: 0 or 1.
    Set& landmarks(int set) { return m_sets[size_t(set)]; }
    const Set& landmarks(int set) const { return m_sets[size_t(set)]; }

private:
    std::array<Set, 2> m_sets;
};
