#pragma once

#include "engine/project/params/EkFxArbitraryData.h"

#include <cstdint>
#include <mutex>
#include <vector>

// One face of a face model set: 2N landmark coordinates (x, y interleaved, in
// frame pixels from the top-left corner, y down) and N fitting weights.
struct SEkFaceModel2D {
    int32_t faceId = 0;
    std::vector<float> landmarks;
    std::vector<float> weights;
};

// The plain copy readers work on.
struct SEkFaceModel2DList {
    int32_t faceCount = 0;
    std::vector<SEkFaceModel2D> faces;
};

// The 2-D landmarks of every face of one frame, filled by a client that runs
// its own face tracking and read by the face-shape warps. The engine never
// fills it; a set is held between keyframes, never blended.
class CEkFxArbitraryDataFaceModel2DSet : public CEkFxArbitraryData {
public:
    // The producer's one writer: the count and the faces change together.
    void replace(int32_t faceCount, std::vector<SEkFaceModel2D> faces);
    SEkFaceModel2DList snapshot() const;

private:
    mutable std::mutex m_lock;
    int32_t m_faceCount = 0;
    std::vector<SEkFaceModel2D> m_faces;
};
