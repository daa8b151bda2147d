#pragma once

#include "engine/core/kernel/EkRefCountedObjBase.h"

#include <cstdint>
#include <vector>

// One span of a time remap: stream times [inStart, inEnd) are shown over
// output times [outStart, outEnd).
struct SEkTimeRemapSegment {
    int64_t inStart = 0;
    int64_t inEnd = 0;
    // Stream time per output time inside the segment.
    float speed = 1.0f;
    // Audio gain inside the segment.
    float gain = 1.0f;
    int64_t outStart = 0;
    int64_t outEnd = 0;
};

// The time-remap segment list of a playback request, shared by the video
// source, the output stage and the audio output. Segments are in ascending
// inStart order and do not overlap; the list never changes once made.
class CEkTimeRemap : public CEkRefCountedObjBase {
public:
    explicit CEkTimeRemap(std::vector<SEkTimeRemapSegment> segments);

    // The index of the segment holding the time, copied out when asked; -1
    // when no segment holds it.
    int32_t findSegment(int64_t time, SEkTimeRemapSegment* segment = nullptr) const;
    // The output time of a stream time: linear inside a segment, shifted by
    // the last segment before it otherwise.
    int64_t map(int64_t time) const;

    const std::vector<SEkTimeRemapSegment>& segments() const { return m_segments; }

private:
    std::vector<SEkTimeRemapSegment> m_segments;
};
