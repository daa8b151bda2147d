#pragma once

#include "engine/core/text/EkString.h"
#include "engine/project/params/EkFxArbitraryData.h"

#include <cstdint>
#include <vector>

// Which animation of which scene object plays, from when.
struct SEkSceneAnimSelection {
    CEkString object;
    CEkString animation;
    int64_t time = 0;
};

// The animation selections of a 3D storyboard scene.
class CEkStoryboard3DSceneAnimInfo : public CEkFxArbitraryData {
public:
    std::vector<SEkSceneAnimSelection>& selections() { return m_selections; }
    const std::vector<SEkSceneAnimSelection>& selections() const { return m_selections; }

private:
    std::vector<SEkSceneAnimSelection> m_selections;
};
