/*
 * Carries out one full detection for each job event: it finds faces in the detector input, filters
 * them, optionally tightens them through the landmarks and merges them with the published boxes.
 * customEvent holds workerMutex around runDetection and signals m_detectionDone after releasing
 * it. A failing step skips the merge and leaves its code in m_lastWorkerError. The tracker's
 * fields are used directly, without m_stateMutex, which relies on the caller leaving them alone
 * until the signal.
 */
#include "engine/face/tracker/EkFaceContextImplWorker.h"

#include "engine/core/kernel/EkEvent.h"
#include "engine/face/tracker/EkCorrelationTracker.h"
#include "engine/face/tracker/EkFaceBoxRefinerNet.h"
#include "engine/face/tracker/EkFaceContextImpl.h"
#include "engine/face/tracker/EkFaceIdentity.h"
#include "engine/face/tracker/EkFaceImageScaling.h"
#include "engine/face/tracker/EkFaceLandmarkNet.h"

#include <algorithm>
#include <cmath>

void CEkFaceContextImplWorker::customEvent(CEkEvent* event)
{
    if (event->type() != EkFaceDetectionJobEvent)
        return;
    {
        std::lock_guard<std::mutex> lock(workerMutex);
        runDetection();
    }
    // The caller probes the mutex on its next frame: signalled while still
    // held, a caller that outruns this thread (one free processor) would
    // find the worker busy frame after frame and never track its faces.
    m_tracker->m_detectionDone.set();
}

void CEkFaceContextImplWorker::runDetection()
{
    CEkFaceContextImpl& tracker = *m_tracker;
    // Read once, so that the window test and the stored large-face frame refer to the same frame
    // throughout the job.
    m_frameStamp = tracker.m_schedule.frameCounter();
    const int32_t code = detectFaces(&m_detected);
    if (code != 0) {
        // The tracked faces stay as they were; the next frame reports the
        // failure once and the tracker goes on.
        tracker.m_lastWorkerError = code;
        return;
    }
    // Finding no face is not a failure: the empty list is merged as well, and the schedule is told
    // that nothing was found.
    merge(m_detected);
    tracker.m_schedule.detectionFinished(!m_detected.empty());
    tracker.m_lastWorkerError = 0;
}

int32_t CEkFaceContextImplWorker::detectFaces(std::vector<SEkFaceBox>* boxes)
{
    CEkFaceContextImpl& tracker = *m_tracker;
    const SEkFaceTrackerParameters& parameters = tracker.m_parameters;
    int32_t code = 0;
    // 0 means that no large face has been noted yet. With a stamp of 100 and a window of 8, frame
    // 107 is still inside (7 < 8) and frame 108 is not. The difference is unsigned, so the stamp
    // must not lie ahead of the current frame.
    const bool inLargeFaceWindow =
        tracker.m_largeFaceFrame != 0 &&
        m_frameStamp - tracker.m_largeFaceFrame < uint64_t(parameters.largeFaceWindow);
    if (inLargeFaceWindow) {
        // Right after a large face the shrunken copy sees it whole.
        if ((code = tracker.detectPadded(&m_boxes, &m_scores)) != 0)
            return code;
        // Boxes and scores are compacted in step, so that equal indices still belong together: if
        // boxes 0 and 2 of three pass, box 2 moves to index 1 and both lists shrink to two. kept
        // never passes i, so no unread entry is overwritten.
        size_t kept = 0;
        for (size_t i = 0; i < m_boxes.size(); ++i) {
            const float ratio = EkFaceAreaRatio(m_boxes[i], tracker.m_detectorArea);
            if (ratio > 0 && ratio < 1.3f) {
                m_boxes[kept] = m_boxes[i];
                m_scores[kept++] = m_scores[i];
            }
        }
        m_boxes.resize(kept);
        m_scores.resize(kept);
        tracker.filterDetections(&m_boxes, &m_scores);
    } else {
        if ((code = tracker.detect(&m_boxes, &m_scores)) != 0)
            return code;
        tracker.filterDetections(&m_boxes, &m_scores);
        bool checked = false;
        if ((code = tracker.checkLargeFace(&m_boxes, &m_scores, parameters.largeFaceRatio,
                                           &checked)) != 0)
            return code;
        // Opens the window in which the next jobs go straight to the padded detection. That branch
        // does not renew the stamp, so the window runs out and this check gets its turn again.
        if (checked)
            tracker.m_largeFaceFrame = m_frameStamp;
    }
    if (tracker.m_package.refineThroughLandmarks &&
        (code = refineThroughLandmarks(&m_boxes)) != 0)
        return code;
    boxes->clear();
    for (const SEkFaceIntBox& box : m_boxes) {
        const SEkFaceBox rounded{std::round(float(box.left)), std::round(float(box.top)),
                                 std::round(float(box.right)), std::round(float(box.bottom))};
        boxes->push_back(
            EkFaceNormaliseBox(rounded, tracker.m_detectorWidth, tracker.m_detectorHeight));
    }
    return 0;
}

// Replaces each box by the bounding rectangle of its 106 landmarks. The boxes change in place, so
// a failure leaves a mixed list, which detectFaces abandons by returning the code.
int32_t CEkFaceContextImplWorker::refineThroughLandmarks(std::vector<SEkFaceIntBox>* boxes)
{
    CEkFaceContextImpl& tracker = *m_tracker;
    CEkFaceImagePreparer& preparer = tracker.m_workerLandmarkPreparer;
    for (SEkFaceIntBox& box : *boxes) {
        const SEkFaceBox normalised =
            EkFaceNormaliseBox({float(box.left), float(box.top), float(box.right), float(box.bottom)},
                               tracker.m_detectorWidth, tracker.m_detectorHeight);
        const SEkFaceIntBox crop{int32_t(normalised.left), int32_t(normalised.top),
                                 int32_t(normalised.right), int32_t(normalised.bottom)};
        float factor = 1;
        if (!preparer.prepareCropFit(tracker.m_colourInputPlanes, crop, tracker.m_workingFormat,
                                     &factor))
            return 14;
        // The grey canvas also serves working formats without four bytes per pixel, so predict is
        // given the canvas's own format and not the working format.
        const CEkFaceImageBuffer& canvas =
            tracker.m_greyMode || !EkIsFourBytePixelFormat(tracker.m_workingFormat)
                ? preparer.greyCanvas()
                : preparer.colourCanvas();
        const int32_t code = tracker.m_workerLandmarks->predict(
            canvas.planes().planes[0], canvas.planes().lineSizes[0], crop.left, crop.top, factor,
            m_points, canvas.format());
        if (code != 0)
            return code;
        // Points lie as x, y pairs, x at 2 * i and y at 2 * i + 1. Point 0 seeds all four edges,
        // so the loop starts at 1.
        float left = m_points[0], right = m_points[0], top = m_points[1], bottom = m_points[1];
        for (int i = 1; i < 106; ++i) {
            left = std::min(left, m_points[2 * i]);
            right = std::max(right, m_points[2 * i]);
            top = std::min(top, m_points[2 * i + 1]);
            bottom = std::max(bottom, m_points[2 * i + 1]);
        }
        box = {int32_t(std::lround(left)), int32_t(std::lround(top)), int32_t(std::lround(right)),
               int32_t(std::lround(bottom))};
    }
    return 0;
}

void CEkFaceContextImplWorker::merge(const std::vector<SEkFaceBox>& boxes)
{
    CEkFaceContextImpl& tracker = *m_tracker;
    const bool refinerTracks = tracker.m_trackingMethod == 1;
    EkMergeFaceBoxes(boxes, publishedBoxes, refinerTracks, &tracker.m_nextFaceId, &m_merged);
    // The id list is rebuilt from the merge result and must be complete before stays is used,
    // since every id missing from it is erased below.
    tracker.m_trackedIds.clear();
    tracker.m_trackerLevels.clear();
    for (const SEkMergedFace& face : m_merged) {
        if (!refinerTracks)
            tracker.startCorrelationTracker(face.id, face.box, face.isNew);
        tracker.m_trackedIds.push_back(face.id);
        // Faces that stay keep their entries: a steady detection allocates nothing.
        tracker.m_currentBoxes[face.id] = face.box;
    }
    const auto stays = [&](uint64_t id) {
        return std::find(tracker.m_trackedIds.begin(), tracker.m_trackedIds.end(), id) !=
               tracker.m_trackedIds.end();
    };
    // erase hands back the following entry; stepping on from an erased iterator would be invalid.
    for (auto it = tracker.m_currentBoxes.begin(); it != tracker.m_currentBoxes.end();)
        it = stays(it->first) ? std::next(it) : tracker.m_currentBoxes.erase(it);
    // With the refiner no correlation tracker is started above, so there are none to clear; the
    // refiner drops its own data on lost faces instead.
    if (refinerTracks) {
        tracker.m_refiner->forgetFaces(tracker.m_trackedIds);
        return;
    }
    for (auto it = tracker.m_correlationTrackers.begin(); it != tracker.m_correlationTrackers.end();)
        it = stays(it->first) ? std::next(it) : tracker.m_correlationTrackers.erase(it);
}
