// Per-frame work of a video-mode face tracker: the frame kind, the detector
// input, and moving the known faces between full detections.
#include "engine/face/tracker/EkFaceContextImpl.h"

#include "engine/core/kernel/EkEvent.h"
#include "engine/face/tracker/EkCorrelationTracker.h"
#include "engine/face/tracker/EkFaceBoxRefinerNet.h"
#include "engine/face/tracker/EkFaceContextImplWorker.h"
#include "engine/face/tracker/EkFaceIdentity.h"
#include "engine/face/tracker/EkFaceImageScaling.h"

namespace {

bool acceptedFormat(int32_t format)
{
    return format == 0 || format == 4 || format == 5 || format == 9 || format == 10 || format == 11;
}

} // namespace

int32_t CEkFaceContextImpl::processFrame(const SEkImagePlanes& planes, int32_t width, int32_t height,
                                         int32_t format, int32_t rotation,
                                         std::vector<XSFaceInfo>* faces)
{
    // An unknown format returns 5 before the caller's list is touched; every later return leaves
    // faces cleared or newly filled.
    if (!acceptedFormat(format))
        return 5;
    faces->clear();
    // Image mode leaves here, so the schedule, the worker and the tracked boxes below matter to
    // video mode only.
    if (m_config.imageMode != 0)
        return detectTiled(planes, width, height, format, rotation, faces);

    m_workingFormat = EkFaceWorkingFormat(format, m_greyMode);
    // The lock is only a probe: it is tried without waiting and given back at once. workerBusy is
    // therefore a snapshot for the schedule and protects nothing that follows.
    bool workerBusy = !m_worker->workerMutex.try_lock();
    if (!workerBusy)
        m_worker->workerMutex.unlock();
    SEkFaceFrameDecision decision;
    {
        // This scope must end before prepareFrameInput and trackFaces run, because both can lock
        // m_stateMutex themselves and a std::mutex locked twice by one thread deadlocks.
        std::lock_guard<std::mutex> lock(m_stateMutex);
        describeFrame(planes, width, height, format, rotation, !m_package.letterboxInput);
        decision = m_schedule.next(width, height, rotation, workerBusy, !m_trackedIds.empty());
        if (decision.clearPublished)
            m_worker->publishedBoxes.clear();
    }
    const EkFaceFrameJob job = decision.job;
    if (job == EkFaceFrameJob::Detection || job == EkFaceFrameJob::Tracking) {
        const int32_t code = prepareFrameInput(job, planes, width, height, format, rotation);
        if (code != 0)
            return code;
        if (job == EkFaceFrameJob::Detection) {
            // The input has to be complete before the event is posted. This thread then blocks
            // until m_detectionDone is signalled, so the records below are built after the
            // detection and not beside it.
            CEkObject::postEvent(m_worker, new CEkEvent(EkFaceDetectionJobEvent));
            m_detectionDone.wait();
        } else {
            trackFaces();
        }
    }
    // A worker failure is reported once; the tracker goes on detecting.
    if (const int32_t error = m_lastWorkerError.exchange(0))
        return error;
    // A frame on which the size changed succeeds with an empty face list.
    if (decision.sizeChanged)
        return 0;
    return buildVideoRecords(faces);
}

int32_t CEkFaceContextImpl::prepareFrameInput(EkFaceFrameJob job, const SEkImagePlanes& planes,
                                              int32_t width, int32_t height, int32_t format,
                                              int32_t rotation)
{
    const bool correlation = m_trackingMethod == 0;
    if (m_package.letterboxInput) {
        // The grey canvas is also requested for colour frames when the correlation trackers are in
        // use, since fillFullSizeGrey reads it afterwards.
        if (!letterboxFrame(planes, width, height, format, rotation, m_greyMode || correlation))
            return 14;
    } else {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        // Correlation tracking reads grey only, so its tracking frames can skip the colour image.
        // Detection frames and the refiner need it.
        const bool needColour = job == EkFaceFrameJob::Detection || !correlation;
        const int32_t code = prepareDetectorInput(planes, width, height, format, rotation,
                                                  &m_workingFormat, needColour);
        if (code != 0)
            return code;
    }
    // The correlation trackers read the grey image: on tracking frames to
    // follow the faces, on detection frames to learn the new boxes.
    if (correlation)
        fillFullSizeGrey();
    return 0;
}

int32_t CEkFaceContextImpl::prepareDetectorInput(const SEkImagePlanes& planes, int32_t width,
                                                 int32_t height, int32_t format, int32_t rotation,
                                                 int32_t* workingFormat, bool needColour)
{
    const bool fourByte = EkIsFourBytePixelFormat(format);
    const bool quarter = rotation == 90 || rotation == 270;
    SEkScaleRotateBuffers buffers;
    buffers.intermediate = fourByte ? &m_colourIntermediate : &m_yuvIntermediate;
    buffers.colour = &m_colourInput;
    buffers.grey = &m_detectorInput;
    // The size is given as it is before the turn. With a 320 x 240 detector and a rotation of 90,
    // 240 x 320 is passed, and the turn makes it 320 x 240, the layout in which fillFullSizeGrey
    // reads the result.
    if (!EkScaleAndRotate(&m_converter, planes, format, width, height, rotation,
                          quarter ? m_detectorHeight : m_detectorWidth,
                          quarter ? m_detectorWidth : m_detectorHeight, fourByte || needColour,
                          true, buffers))
        return 14;
    // Four-byte input keeps its own format and other input becomes format 10 when colour is made.
    // If neither applies, the value the caller put in workingFormat stays.
    if (fourByte)
        *workingFormat = format;
    else if (needColour)
        *workingFormat = 10;
    // In grey mode the detector reads the grey (luma) input itself.
    m_colourInputPlanes = m_greyMode ? m_detectorInput.planes() : m_colourInput.planes();
    // This comes last because it overrides the format chosen above: planes and format must
    // describe the same image.
    if (m_greyMode)
        *workingFormat = m_detectorInput.format();
    return 0;
}

// Called with m_stateMutex held. The plane pointers are stored and the pixels are not copied, so
// the caller's image must stay valid for as long as m_framePlanes is read.
void CEkFaceContextImpl::describeFrame(const SEkImagePlanes& planes, int32_t width, int32_t height,
                                       int32_t format, int32_t rotation, bool stretchScales)
{
    m_framePlanes = planes;
    m_frameFormat = format;
    m_frame = {width, height, rotation};
    if (stretchScales) {
        // Upright frame pixels per detector pixel, separately for each axis: 1280 x 720 on a 320 x
        // 240 detector gives 3 vertically and 4 horizontally. Letterboxed input skips this and
        // gets its scales in letterboxFrame.
        m_verticalScale = float(uprightHeight()) / float(m_detectorHeight);
        m_horizontalScale = float(uprightWidth()) / float(m_detectorWidth);
    }
}

bool CEkFaceContextImpl::letterboxFrame(const SEkImagePlanes& planes, int32_t width, int32_t height,
                                        int32_t format, int32_t rotation, bool greyOut)
{
    float factor = 1;
    if (!m_letterbox.prepareImage(planes, width, height, format, rotation, !m_greyMode, greyOut,
                                  &factor))
        return false;
    // Letterboxing keeps the aspect ratio, so one factor serves both axes. Scales, format and
    // planes change only after success; a failed frame leaves the former ones in place.
    m_verticalScale = m_horizontalScale = factor;
    const CEkFaceImageBuffer& canvas =
        m_greyMode ? m_letterbox.greyCanvas() : m_letterbox.colourCanvas();
    m_workingFormat = canvas.format();
    m_colourInputPlanes = canvas.planes();
    return true;
}

void CEkFaceContextImpl::fillFullSizeGrey()
{
    // Only level 0 of the pyramid is written here. It must hold the current frame before a tracker
    // is started or moved on it.
    const SEkImagePlanes& grey =
        m_package.letterboxInput ? m_letterbox.greyCanvas().planes() : m_detectorInput.planes();
    EkFaceBytesToFloats(grey.planes[0], grey.lineSizes[0], m_detectorWidth, m_detectorHeight,
                        m_pyramid.levels[0].data, 1);
}

void CEkFaceContextImpl::startCorrelationTracker(uint64_t id, const SEkFaceBox& box, bool fresh)
{
    // For a new id the lookup inserts an empty pointer, which the test below fills. A known id
    // keeps its tracker object unless fresh is set, but init runs in both cases and places it on
    // the new box.
    std::unique_ptr<CEkCorrelationTracker>& tracker = m_correlationTrackers[id];
    if (fresh || !tracker)
        tracker = std::make_unique<CEkCorrelationTracker>();
    const SEkFaceTrackerPlacement placement = EkFaceTrackerPlacement(box);
    int32_t level = 1;
    // The pyramid reports in level which level it really gave. If that differs from the one the
    // placement was made for, the box is worked out again for level 1, as box and image must share
    // one scale.
    const CEkFloatMatrix& image = m_pyramid.level(placement.level, &level);
    const SEkTrackerBox trackerBox =
        level == placement.level ? placement.box : EkFaceTrackerBoxOnLevel(box, 1);
    tracker->init(image.data, image.cols, image.rows, trackerBox);
    // trackFaces asks for this level again and scales the tracker's box by it, so the level
    // actually used is stored, not the one wanted.
    m_trackerLevels[id] = level;
}

// Moves each known face by one frame, from its last box. One lost face ends tracking for all of
// them: the rest of the loop still runs, but the whole set is dropped at the end.
void CEkFaceContextImpl::trackFaces()
{
    bool lost = false;
    for (const uint64_t id : m_trackedIds) {
        SEkFaceBox& current = m_currentBoxes[id];
        if (m_trackingMethod == 0) {
            int32_t level = 1;
            const CEkFloatMatrix& image = m_pyramid.level(m_trackerLevels.at(id), &level);
            CEkCorrelationTracker& tracker = *m_correlationTrackers.at(id);
            // The search starts from the tracker's own last box, in pixels of its level. A result
            // of 0 means the face was not found, and its entry in m_currentBoxes then keeps the
            // previous position.
            SEkTrackerBox box = tracker.box();
            if (tracker.track(image.data, image.cols, image.rows, box) == 0) {
                lost = true;
                continue;
            }
            // Each level halves the one before, so levels 1, 2 and 3 scale by 1, 2 and 4. On level
            // 3, a left of 30 and a width of 20 become 120 to 200 in detector pixels.
            const float scale = level == 3 ? 4.0f : (level == 2 ? 2.0f : 1.0f);
            const float left = float(box.left) * scale;
            const float top = float(box.top) * scale;
            current = {left, top, left + float(box.width()) * scale,
                       top + float(box.height()) * scale};
        } else {
            bool accepted = false;
            SEkFaceBox refined;
            const int32_t code = m_refiner->refine(
                m_colourInputPlanes.planes[0], m_colourInputPlanes.lineSizes[0], m_detectorWidth,
                m_detectorHeight, int64_t(id), current, &accepted, &refined, m_workingFormat);
            // A refiner error and a rejected box are treated alike: the face counts as lost and
            // the code is not passed on.
            if (code != 0 || !accepted) {
                lost = true;
                continue;
            }
            current = refined;
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        // Published before the clearing below, so a frame that loses a face still shows the last
        // known boxes, the lost face's old one included.
        m_worker->publishedBoxes = m_currentBoxes;
    }
    m_schedule.trackingFinished(lost);
    if (lost) {
        // With no ids left, the next processFrame tells the schedule that nothing is tracked.
        m_trackedIds.clear();
        m_currentBoxes.clear();
        m_trackerLevels.clear();
    }
}
