#pragma once

#include "engine/core/text/EkString.h"
#include "engine/core/thread/EkSyncEvent.h"
#include "engine/face/tracker/EkFaceBoxGeometry.h"
#include "engine/face/tracker/EkFaceFrameMapping.h"
#include "engine/face/tracker/EkFaceFrameSchedule.h"
#include "engine/face/tracker/EkFaceGreyPyramid.h"
#include "engine/face/tracker/EkFaceImageBuffer.h"
#include "engine/face/tracker/EkFaceImagePreparer.h"
#include "engine/face/tracker/EkFaceModelPackage.h"
#include "engine/face/tracker/EkFaceTrackerRecords.h"
#include "engine/face/tracker/ResizeHelper.h"
#include "engine/render/image/EkImageConverter.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class CEkCorrelationTracker;
class CEkFaceBoxRefinerNet;
class CEkFaceContextImplWorker;
class CEkFaceDetectorNet;
class CEkFaceLandmarkNet;
class CEkThread;

// Detection parameters of a tracker; image mode changes the defaults at
// loading.
struct SEkFaceTrackerParameters {
    int32_t maxFaces = 3;
    int32_t minFaceWidth = 30;
    int32_t minFaceHeight = 30;
    float scoreThreshold = 0.7f;
    float largeFaceRatio = 0.5f;
    int32_t largeFaceWindow = 8;
    float eyeClosedRatio = 0.05f;
    float eyeSnapLow = -20.0f;
    float eyeSnapHigh = 20.0f;
};

// One face tracker: the networks and buffers of its model package, the
// frame description, and in video mode the tracking state it shares with
// its detection worker ("rect generator" thread). Callers serialise their
// calls; the worker touches the tracking state only while the caller waits
// for its detection.
class CEkFaceContextImpl {
public:
    CEkFaceContextImpl();
    // Stops the worker first, then releases the networks and buffers.
    ~CEkFaceContextImpl();
    CEkFaceContextImpl(const CEkFaceContextImpl&) = delete;
    CEkFaceContextImpl& operator=(const CEkFaceContextImpl&) = delete;

    // 0, 15 (package), 16 (buffers) or a network's creation code; on failure
    // the networks are released and the tracker is to be destroyed.
    int32_t loadModelPackage(const CEkString& path, const XSFaceHandleConfig& config);

    // One image: rotation in degrees. 5 leaves `faces` untouched.
    int32_t processFrame(const SEkImagePlanes& planes, int32_t width, int32_t height, int32_t format,
                         int32_t rotation, std::vector<XSFaceInfo>* faces);

    void setDetectionInterval(uint32_t frames) { m_schedule.setDetectionInterval(frames); }
    void setMaxFaces(int32_t faces) { m_parameters.maxFaces = faces; }
    // Tracked frames between forced detections (8); 0 never forces one,
    // which measurements of pure tracking frames use.
    void setRedetectionInterval(uint32_t frames) { m_schedule.setRedetectionInterval(frames); }

    const SEkFaceTrackerParameters& parameters() const { return m_parameters; }
    const SEkFaceModelPackage& package() const { return m_package; }
    bool workerStarted() const { return m_workerStarted; }
    int32_t detectorWidth() const { return m_detectorWidth; }
    int32_t detectorHeight() const { return m_detectorHeight; }

    // Test hook: blocks until the worker has finished its job, so that the
    // next frame's schedule does not depend on thread timing. The product
    // never waits here.
    void waitForWorkerIdle();

private:
    friend class CEkFaceContextImplWorker;

    int32_t createNetworks();
    int32_t createBuffers();
    void releaseNetworks();
    void stopWorker();

    // Video mode.
    int32_t prepareDetectorInput(const SEkImagePlanes& planes, int32_t width, int32_t height,
                                 int32_t format, int32_t rotation, int32_t* workingFormat,
                                 bool needColour);
    int32_t prepareFrameInput(EkFaceFrameJob job, const SEkImagePlanes& planes, int32_t width,
                              int32_t height, int32_t format, int32_t rotation);
    // Stores the frame; stretched input scales the upright frame to the
    // detector.
    void describeFrame(const SEkImagePlanes& planes, int32_t width, int32_t height, int32_t format,
                       int32_t rotation, bool stretchScales);
    // The whole frame letterboxed into the detector input; the scales and
    // the working format follow the canvas.
    bool letterboxFrame(const SEkImagePlanes& planes, int32_t width, int32_t height, int32_t format,
                        int32_t rotation, bool greyOut);
    void fillFullSizeGrey();
    void trackFaces();
    // Puts the face's correlation tracker on the box (worker's merge).
    void startCorrelationTracker(uint64_t id, const SEkFaceBox& box, bool fresh);

    // Still images.
    int32_t detectTiled(const SEkImagePlanes& planes, int32_t width, int32_t height, int32_t format,
                        int32_t rotation, std::vector<XSFaceInfo>* faces);
    int32_t detectImage(const SEkImagePlanes& planes, int32_t width, int32_t height, int32_t format,
                        int32_t rotation, std::vector<XSFaceInfo>* faces);
    int32_t prepareStillInput(const SEkImagePlanes& planes, int32_t width, int32_t height,
                              int32_t format, int32_t rotation);

    // Detector runs shared by the worker and still images: on the detector
    // input, and on its shrunken, padded copy (boxes mapped back).
    int32_t detect(std::vector<SEkFaceIntBox>* boxes, std::vector<float>* scores);
    int32_t detectPadded(std::vector<SEkFaceIntBox>* boxes, std::vector<float>* scores);
    // Cut to max faces, then the minimum size.
    void filterDetections(std::vector<SEkFaceIntBox>* boxes, std::vector<float>* scores) const;
    // Drops a single large box that the padded detection does not confirm.
    int32_t checkLargeFace(std::vector<SEkFaceIntBox>* boxes, std::vector<float>* scores,
                           float ratio, bool* checked);

    // Face records from boxes in detector input pixels.
    int32_t buildVideoRecords(std::vector<XSFaceInfo>* faces);
    // One record; *usable false when its crop cannot be used (the face is
    // then dropped, the frame's other faces stay).
    int32_t buildRecord(const SEkFaceBox& box, uint64_t id, bool video, XSFaceInfo* record,
                        bool* usable);
    int32_t buildBasicRecord(const SEkFaceBox& normalised, uint64_t id, bool video,
                             XSFaceInfo* record, bool* usable);
    int32_t buildExtendedRecord(const SEkFaceBox& normalised, uint64_t id, bool video,
                                XSFaceInfo* record, bool* usable);
    void poseOf(const CEkFaceLandmarkNet& network, XSFaceInfo* record) const;
    void mapLandmarksToFrame(std::vector<XSFaceInfo>* faces) const;
    SEkFaceBox scaled(const SEkFaceBox& box) const;
    int32_t contentWidth() const;
    int32_t contentHeight() const;
    // The frame's size turned upright.
    int32_t uprightWidth() const;
    int32_t uprightHeight() const;
    bool landmarkCropGrows() const;

    // Package and networks.
    CEkString m_path;
    XSFaceHandleConfig m_config;
    SEkFaceModelPackage m_package;
    std::unique_ptr<CEkFaceDetectorNet> m_detector;
    std::unique_ptr<CEkFaceLandmarkNet> m_landmarks;
    std::unique_ptr<CEkFaceLandmarkNet> m_workerLandmarks;
    std::unique_ptr<CEkFaceLandmarkNet> m_extraLandmarks;
    std::unique_ptr<CEkFaceBoxRefinerNet> m_refiner;

    // Image work state.
    SEkImageConverter m_converter;
    CEkFaceImagePreparer m_landmarkPreparer;
    CEkFaceImagePreparer m_workerLandmarkPreparer;
    CEkFaceImagePreparer m_letterbox;
    CEkFaceShrinkPadPreparer m_shrinkPad;
    CEkFaceImageBuffer m_detectorInput;
    CEkFaceImageBuffer m_colourInput;
    CEkFaceImageBuffer m_yuvIntermediate;
    CEkFaceImageBuffer m_colourIntermediate;
    // What the detector reads: the colour detector input, a letterbox
    // canvas, or in grey mode the grey input.
    SEkImagePlanes m_colourInputPlanes;
    ResizeHelper m_resizeHelper;
    SEkFaceGreyPyramid m_pyramid;

    // Sizes and frame.
    int32_t m_detectorWidth = 0;
    int32_t m_detectorHeight = 0;
    int32_t m_landmarkWidth = 0;
    int32_t m_landmarkHeight = 0;
    bool m_greyMode = false;
    float m_detectorArea = 0;
    SEkImagePlanes m_framePlanes;
    int32_t m_frameFormat = -1;
    int32_t m_workingFormat = 10;
    SEkFaceFrame m_frame;
    float m_verticalScale = 1;
    float m_horizontalScale = 1;

    SEkFaceTrackerParameters m_parameters;

    // Tracking state (video).
    int32_t m_trackingMethod = 0;
    CEkFaceFrameSchedule m_schedule;
    std::map<uint64_t, std::unique_ptr<CEkCorrelationTracker>> m_correlationTrackers;
    uint64_t m_nextFaceId = 0;
    uint64_t m_largeFaceFrame = 0;
    std::map<uint64_t, SEkFaceBox> m_currentBoxes;
    std::map<uint64_t, int32_t> m_trackerLevels;
    std::vector<uint64_t> m_trackedIds;
    std::map<uint64_t, std::pair<SEkFaceBox, SEkFaceBox>> m_stableBoxes;
    std::map<uint64_t, SEkFaceIntBox> m_lastCropBoxes;
    // The published boxes a frame's records are built from.
    std::map<uint64_t, SEkFaceBox> m_recordBoxes;

    // Worker.
    CEkFaceContextImplWorker* m_worker = nullptr;
    CEkThread* m_workerThread = nullptr;
    bool m_workerStarted = false;
    // A worker failure, reported by the next frame and then forgotten.
    std::atomic<int32_t> m_lastWorkerError{0};
    std::mutex m_stateMutex;
    CEkSyncEvent m_detectionDone;
};
