#pragma once

#include "engine/project/params/EkFxArbitraryData.h"

#include <vector>

// One landmark point in the image plane; what each index marks belongs to the
// detector that fills the set.
struct SEkLandmark2D {
    float x = 0.0f;
    float y = 0.0f;
};

// The 2D landmarks of a face, as face effects receive them.
class CEkFaceLandmarks2D : public CEkFxArbitraryData {
public:
    std::vector<SEkLandmark2D>& landmarks() { return m_landmarks; }
    const std::vector<SEkLandmark2D>& landmarks() const { return m_landmarks; }

private:
    std::vector<SEkLandmark2D> m_landmarks;
};
