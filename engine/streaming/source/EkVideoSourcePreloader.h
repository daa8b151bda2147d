#pragma once

#include <cstdint>

class CEkStreamingTimeline;
class CEkStreamingVideoSource;

// Opens the readers of clips about to start on the "preloader" thread and
// hands them to the source's pools and image cache just in time. Planning
// and hand-over run on the source thread inside each output frame.
class CEkVideoSourcePreloader {
public:
    explicit CEkVideoSourcePreloader(CEkStreamingVideoSource* source);
    ~CEkVideoSourcePreloader();

    // Before the clips of a frame are decoded.
    void consume(uint32_t timelineId, int64_t time);
    // After the track states are bound.
    void plan(CEkStreamingTimeline* timeline, uint32_t timelineId, int64_t time, bool hostFrames);
    // Every stop of the source.
    void cancel();

private:
    CEkStreamingVideoSource* const m_source;
};
