#pragma once

#include <cstdint>

class CEkProjTrackFilter;

// The time range of a caption, compound caption or sticker on a video track:
// the engine's while one is attached, else the last one read from it. The
// engine clamps every change, so the range is read back after each.
class CKSTrackFilterTimes {
public:
    CKSTrackFilterTimes(int64_t inPoint, int64_t duration) : m_inPoint(inPoint), m_duration(duration)
    {
    }

    int64_t inPoint(const CEkProjTrackFilter* filter) const;
    int64_t duration(const CEkProjTrackFilter* filter) const;
    // Re-reads the range from the engine object.
    void refresh(const CEkProjTrackFilter& filter);

    // The new in or out point; -1 without an engine object.
    int64_t changeInPoint(CEkProjTrackFilter* filter, int64_t inPoint);
    int64_t changeOutPoint(CEkProjTrackFilter* filter, int64_t outPoint);
    // Shifts the range, never before 0; nothing without an engine object.
    void movePosition(CEkProjTrackFilter* filter, int64_t offset);

private:
    int64_t m_inPoint;
    int64_t m_duration;
};
