#pragma once

#include "engine/project/params/EkFxArbitraryData.h"

#include <array>
#include <cstddef>
#include <vector>

// The two landmark value lists of the stand-in face of a 3D storyboard scene.
class CEkStoryboard3DFakeFaceLandmarks : public CEkFxArbitraryData {
public:
    // list: 0 or 1.
    std::vector<float>& values(int list) { return m_lists[size_t(list)]; }
    const std::vector<float>& values(int list) const { return m_lists[size_t(list)]; }

private:
    std::array<std::vector<float>, 2> m_lists;
};
