#include "engine/face/tracker/EkFaceFrameSchedule.h"

namespace {

// Empty detections after which boxes of faces that left are forgotten.
constexpr uint64_t ForgetAfterEmptyDetections = 4;

} // namespace

SEkFaceFrameDecision CEkFaceFrameSchedule::next(int32_t width, int32_t height, int32_t rotation,
                                                bool workerBusy, bool facesTracked)
{
    SEkFaceFrameDecision decision;
    decision.rotationChanged = rotation != m_rotation && m_frameCounter != 0;
    decision.sizeChanged = (width != m_width || height != m_height) && m_frameCounter != 0;
    m_width = width;
    m_height = height;
    m_rotation = rotation;
    ++m_frameCounter;
    if (workerBusy) {
        decision.job = EkFaceFrameJob::WorkerBusy;
        return decision;
    }

    const uint32_t interval = m_detectionInterval;
    if (interval != 0 && m_countdown != 0 && m_countdown % interval != 0) {
        decision.job = EkFaceFrameJob::Idle;
        decision.clearPublished = m_countdown % interval == ForgetAfterEmptyDetections;
    } else {
        const bool redetect = m_redetectionInterval != 0 && m_trackedFrames != 0 &&
                              m_trackedFrames % m_redetectionInterval == 0;
        const bool forced = decision.rotationChanged || decision.sizeChanged || redetect;
        if (forced)
            m_trackedFrames = 0;
        decision.job = (!facesTracked || forced) ? EkFaceFrameJob::Detection : EkFaceFrameJob::Tracking;
    }
    // With intervals up to 4 the countdown never stands at 4 modulo the
    // interval on an idle frame: forget the boxes when it reaches 4 itself,
    // else a face that left would be reported forever.
    if (m_countdown == ForgetAfterEmptyDetections)
        decision.clearPublished = true;
    if (decision.job == EkFaceFrameJob::Idle)
        ++m_countdown;
    return decision;
}

void CEkFaceFrameSchedule::detectionFinished(bool foundFaces)
{
    m_countdown = foundFaces ? 0 : m_countdown + 1;
}

void CEkFaceFrameSchedule::trackingFinished(bool lostFace)
{
    if (lostFace) {
        m_trackedFrames = 0;
        m_countdown = 0;
    } else {
        ++m_trackedFrames;
    }
}
