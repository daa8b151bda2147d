#include "engine/face/detector/EkLandmarkSmoother.h"

#include "engine/face/detector/EkDetectedFace.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFullMoveSquared = 47.0f;

template <typename Points>
void smoothPass(std::unordered_map<uint32_t, std::vector<float>>& previous,
                std::vector<SEkDetectedFace>& faces, Points points)
{
    for (auto it = previous.begin(); it != previous.end();) {
        const bool seen = std::any_of(faces.begin(), faces.end(),
                                      [&](const SEkDetectedFace& f) { return f.id == it->first; });
        it = seen ? std::next(it) : previous.erase(it);
    }
    for (SEkDetectedFace& face : faces) {
        std::vector<float>& v = points(face);
        if (v.empty())
            continue;
        const auto found = previous.find(face.id);
        // A stored set of another size (the detector changed its set) is not
        // blended; the new one is taken as it is.
        if (found != previous.end() && found->second.size() == v.size() && v.size() >= 2) {
            const std::vector<float>& p = found->second;
            float d = 0.0f;
            for (size_t i = 0; i < v.size(); ++i)
                d += (v[i] - p[i]) * (v[i] - p[i]);
            const float b = std::min(1.0f, d / (kFullMoveSquared * float(v.size() / 2)));
            // A non-finite distance says nothing about the motion: keep the new points.
            if (std::isfinite(b))
                for (size_t i = 0; i < v.size(); ++i)
                    v[i] = (1.0f - b) * p[i] + b * v[i];
        }
        previous[face.id] = v;
    }
}

} // namespace

bool CEkLandmarkSmoother::smooth(std::vector<SEkDetectedFace>& faces)
{
    smoothPass(m_landmarks, faces,
               [](SEkDetectedFace& f) -> std::vector<float>& { return f.landmarks; });
    smoothPass(m_extraLandmarks, faces,
               [](SEkDetectedFace& f) -> std::vector<float>& { return f.extraLandmarks; });
    return true;
}
