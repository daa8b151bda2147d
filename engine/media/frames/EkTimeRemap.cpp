/*
 * Finds the segment that holds a stream time and converts stream times to output times, in one
 * pass that relies on the list's ascending order.
 */
#include "engine/media/frames/EkTimeRemap.h"

#include <cstddef>
#include <utility>

CEkTimeRemap::CEkTimeRemap(std::vector<SEkTimeRemapSegment> segments)
    : m_segments(std::move(segments))
{
}

int32_t CEkTimeRemap::findSegment(int64_t time, SEkTimeRemapSegment* segment) const
{
    for (size_t i = 0; i < m_segments.size(); ++i) {
        const SEkTimeRemapSegment& candidate = m_segments[i];
        if (candidate.inStart <= time && time < candidate.inEnd) {
            if (segment)
                *segment = candidate;
            return int32_t(i);
        }
    }
    return -1;
}

int64_t CEkTimeRemap::map(int64_t time) const
{
    int64_t shift = 0;
    for (const SEkTimeRemapSegment& segment : m_segments) {
        if (segment.inStart > time)
            break;
        if (time < segment.inEnd) {
            // Here inStart <= time < inEnd, so the divisor is positive and the fraction stays
            // below 1.
            const double fraction =
                double(time - segment.inStart) / double(segment.inEnd - segment.inStart);
            return segment.outStart + int64_t(fraction * double(segment.outEnd - segment.outStart));
        }
        // A segment 0 to 100 shown over 0 to 200 leaves shift at 100, so time 150 maps to 250.
        shift = segment.outEnd - segment.inEnd;
    }
    return time + shift;
}
