#pragma once

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/project/params/EkFxArbitraryData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// One face of a human mask landmark set.
struct SEkHumanMaskFace {
    std::vector<float> points2D; // x, y pairs in pixels of the frame
    std::vector<float> points3D; // x, y, z triples in the face's model space
    CEkMatrix4x4 modelMatrix;    // the face's model space to camera space
};

// The faces of one landmark set: kind 0 the 106-point set, 1 the 134-point set.
struct SEkHumanMaskLandmarkSet {
    int32_t kind = 0;
    std::vector<SEkHumanMaskFace> faces;
};

// The two landmark sets of a human mask, filled by the effect's callers from
// their detection records: set 0 holds 106-point faces, set 1 134-point ones.
class CEkHumanMaskLandmarks : public CEkFxArbitraryData {
public:
    CEkHumanMaskLandmarks() { m_sets[1].kind = 1; }

    // set: 0 or 1.
    SEkHumanMaskLandmarkSet& landmarks(int set) { return m_sets[size_t(set)]; }
    const SEkHumanMaskLandmarkSet& landmarks(int set) const { return m_sets[size_t(set)]; }

private:
    std::array<SEkHumanMaskLandmarkSet, 2> m_sets;
};
