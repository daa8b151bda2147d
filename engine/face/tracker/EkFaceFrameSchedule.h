#pragma once

#include <cstdint>

// What a video-mode frame does: nothing new while the worker is still busy,
// report the last boxes again (idle), run a full detection on the worker,
// or move the known faces with their trackers.
enum class EkFaceFrameJob { WorkerBusy, Idle, Detection, Tracking };

struct SEkFaceFrameDecision {
    EkFaceFrameJob job = EkFaceFrameJob::Idle;
    // The published boxes are to be forgotten before this frame's records.
    bool clearPublished = false;
    bool rotationChanged = false;
    // A frame of another size reports no faces and is detected anew.
    bool sizeChanged = false;
};

// The frame-kind choice of a video-mode face tracker. While no face is
// found a detection runs every `detection interval` frames; while faces are
// tracked every frame tracks, and every `re-detection interval` tracked
// frames a detection replaces one tracking frame; a change of rotation or
// size always detects.
class CEkFaceFrameSchedule {
public:
    // 0: a detection or tracking step on every frame.
    void setDetectionInterval(uint32_t frames) { m_detectionInterval = frames; }
    void setRedetectionInterval(uint32_t frames) { m_redetectionInterval = frames; }
    uint32_t detectionInterval() const { return m_detectionInterval; }

    SEkFaceFrameDecision next(int32_t width, int32_t height, int32_t rotation, bool workerBusy,
                              bool facesTracked);
    // The worker's detection found faces (or none).
    void detectionFinished(bool foundFaces);
    // A tracking frame moved every face, or lost one: then the next frame detects.
    void trackingFinished(bool lostFace);

    uint64_t frameCounter() const { return m_frameCounter; }
    uint64_t countdown() const { return m_countdown; }

private:
    uint32_t m_detectionInterval = 8;
    uint32_t m_redetectionInterval = 8;
    uint64_t m_frameCounter = 0;
    uint64_t m_trackedFrames = 0;
    uint64_t m_countdown = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_rotation = 0;
};
