#pragma once

#include <cstdint>
#include <map>
#include <vector>

struct SEkDetectedFace;

// Blinks, head shakes and nods seen in the last six frames of each face.
class CEkFaceActionTracker {
public:
    // Faces with their landmarks still in frame space. Forgets vanished faces,
    // appends this frame's eye openness, pitch and yaw, and sets blink,
    // headShake and headNod to 1 when the histories show them; a face seen
    // for the first time reports 0.
    void update(std::vector<SEkDetectedFace>& faces);

    struct Track {
        std::vector<float> firstEye, secondEye, pitch, yaw;
    };
    const std::map<int32_t, Track>& tracks() const { return m_tracks; }

private:
    std::map<int32_t, Track> m_tracks;
};

// A drop of more than 0.005 per step, the largest of which exceeds what is
// left after it or half of what was before it; false below 6 values.
bool EkHasSuddenDrop(const std::vector<float>& history);
bool EkAnyHasSuddenDrop(const std::vector<float>& first, const std::vector<float>& second);
// The last value more than 10 above the history's minimum.
bool EkHasRisenAboveMinimum(const std::vector<float>& history);
