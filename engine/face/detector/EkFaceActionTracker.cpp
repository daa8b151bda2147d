#include "engine/face/detector/EkFaceActionTracker.h"

#include "engine/face/detector/EkDetectedFace.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr size_t kActionHistoryLength = 6;
constexpr size_t kLandmarkValues = 212;

void append(std::vector<float>& history, float value)
{
    history.push_back(value);
    while (history.size() > kActionHistoryLength)
        history.erase(history.begin());
}

float actionDistance(const std::vector<float>& p, int a, int b)
{
    return std::hypot(p[size_t(2 * a)] - p[size_t(2 * b)],
                      p[size_t(2 * a + 1)] - p[size_t(2 * b + 1)]);
}

} // namespace

bool EkHasSuddenDrop(const std::vector<float>& history)
{
    if (history.size() < kActionHistoryLength)
        return false;
    float previous = history[0];
    float largest = 0.01f;
    float before = history[0];
    float after = history[0];
    for (size_t i = 1; i < history.size(); ++i) {
        const float v = history[i];
        const float drop = previous - v;
        if (drop > 0.005f) {
            if (drop > largest) {
                largest = drop;
                before = previous;
                after = v;
            }
            previous = v;
        }
    }
    return largest > after || largest > before * 0.5f;
}

bool EkAnyHasSuddenDrop(const std::vector<float>& first, const std::vector<float>& second)
{
    return EkHasSuddenDrop(first) || EkHasSuddenDrop(second);
}

bool EkHasRisenAboveMinimum(const std::vector<float>& history)
{
    if (history.empty())
        return false;
    float minimum = 180.0f;
    for (float v : history)
        minimum = std::min(minimum, v);
    return history.back() - minimum > 10.0f;
}

void CEkFaceActionTracker::update(std::vector<SEkDetectedFace>& faces)
{
    for (auto it = m_tracks.begin(); it != m_tracks.end();) {
        const bool seen = std::any_of(faces.begin(), faces.end(), [&](const SEkDetectedFace& f) {
            return int32_t(f.id) == it->first;
        });
        it = seen ? std::next(it) : m_tracks.erase(it);
    }
    for (SEkDetectedFace& face : faces) {
        const float width = std::fabs(face.rect[0] - face.rect[2]);
        // Without the eye points or a face width there is no openness to
        // record; such a value would poison six frames of history.
        const bool hasEyes =
            face.landmarks.size() >= kLandmarkValues && width > 0.0f && std::isfinite(width);
        float firstEye = 0.0f, secondEye = 0.0f;
        if (hasEyes) {
            firstEye = actionDistance(face.landmarks, 72, 73) / width;
            secondEye = actionDistance(face.landmarks, 75, 76) / width;
        }
        const auto found = m_tracks.find(int32_t(face.id));
        if (found == m_tracks.end()) {
            Track track;
            if (hasEyes) {
                track.firstEye = {firstEye};
                track.secondEye = {secondEye};
            }
            track.pitch = {face.pitch};
            track.yaw = {face.yaw};
            m_tracks.emplace(int32_t(face.id), std::move(track));
            face.blink = 0.0f;
            face.headShake = 0.0f;
            face.headNod = 0.0f;
            continue;
        }
        Track& track = found->second;
        if (hasEyes) {
            append(track.firstEye, firstEye);
            append(track.secondEye, secondEye);
        }
        append(track.pitch, face.pitch);
        append(track.yaw, face.yaw);
        if (EkAnyHasSuddenDrop(track.firstEye, track.secondEye))
            face.blink = 1.0f;
        if (EkHasRisenAboveMinimum(track.pitch))
            face.headNod = 1.0f;
        if (EkHasRisenAboveMinimum(track.yaw))
            face.headShake = 1.0f;
    }
}
