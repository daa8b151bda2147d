/*
 * Builds and tears down a face tracker: it loads a model package, creates the networks and image
 * buffers from it and, in video mode, starts the thread that runs full detections.
 * loadModelPackage sets the order: package, networks, buffers, then either the still-image limits
 * or the video-only parts. Buffer sizes come from the network inputs, so createNetworks has to run
 * before createBuffers. The worker starts last, once the parts its job uses exist, and stopWorker
 * ends it before the destructor releases the networks.
 */
#include "engine/face/tracker/EkFaceContextImpl.h"

#include "engine/core/thread/EkThread.h"
#include "engine/face/tracker/EkCorrelationTracker.h"
#include "engine/face/tracker/EkFaceBoxRefinerNet.h"
#include "engine/face/tracker/EkFaceContextImplWorker.h"
#include "engine/face/tracker/EkFaceDetectorNet.h"
#include "engine/face/tracker/EkFaceLandmarkNet.h"

#include <algorithm>

namespace {

// Box refiner settings: face probability threshold, crop margin, and the
// share of the margin a box may move before its crop window is renewed.
constexpr float kRefinerThreshold = 0.4f;
constexpr float kRefinerMargin = 0.075f;
constexpr float kRefinerHalfMargin = 0.5f;
constexpr float kShrinkRatio = 0.6f;
constexpr uint32_t kResizeHelperCapacity = 32;

} // namespace

CEkFaceContextImpl::CEkFaceContextImpl()
{
    EkcInitImageConverter(&m_converter);
}

CEkFaceContextImpl::~CEkFaceContextImpl()
{
    stopWorker();
    releaseNetworks();
    EkcReleaseImageConverter(&m_converter);
}

void CEkFaceContextImpl::stopWorker()
{
    // Image mode and a load that failed early never start a worker; its pointers are then null and
    // must not be followed.
    if (!m_workerStarted)
        return;
    // A caller still waiting for a detection is released; the worker ends
    // its job before the thread's event loop returns.
    m_detectionDone.set();
    // After moveToThread the worker belongs to its own thread, so it is handed to deleteLater
    // there and not deleted from the caller's thread.
    m_worker->deleteLater();
    m_workerThread->quit();
    // The thread object may go only after wait has returned; the destructor also relies on this
    // before it frees the networks a running job would use.
    m_workerThread->wait();
    delete m_workerThread;
    m_workerThread = nullptr;
    m_worker = nullptr;
    m_workerStarted = false;
}

void CEkFaceContextImpl::releaseNetworks()
{
    m_landmarks.reset();
    m_detector.reset();
    m_workerLandmarks.reset();
    m_refiner.reset();
    m_extraLandmarks.reset();
}

int32_t CEkFaceContextImpl::loadModelPackage(const CEkString& path, const XSFaceHandleConfig& config)
{
    m_workerStarted = false;
    m_config = config;
    m_path = path;
    const bool imageMode = config.imageMode != 0;
    int32_t code = EkLoadFaceModelPackage(path, imageMode, &m_package);
    if (code != 0)
        return code;
    m_trackingMethod = m_package.trackingMethod;
    // The first failing code is the one returned: || skips createBuffers when createNetworks
    // fails, so no buffer is sized from networks that were not made.
    if ((code = createNetworks()) != 0 || (code = createBuffers()) != 0) {
        releaseNetworks();
        return code;
    }
    // Still images end here without pyramid, refiner or worker, so m_refiner and m_workerLandmarks
    // stay null. Compared with the video defaults the limits admit more and smaller faces (20
    // instead of 3, from 5 instead of 30) but ask for a higher score (0.8 instead of 0.7).
    if (imageMode) {
        m_parameters.maxFaces = 20;
        m_parameters.minFaceWidth = 5;
        m_parameters.minFaceHeight = 5;
        m_parameters.scoreThreshold = 0.8f;
        return 0;
    }
    // Method 0 gets the grey pyramid and no refiner; the other methods get the refiner network and
    // no pyramid.
    if (m_trackingMethod == 0) {
        if (!m_pyramid.create(m_detectorWidth, m_detectorHeight)) {
            releaseNetworks();
            return 16;
        }
    } else {
        int32_t status = 0;
        m_refiner = std::make_unique<CEkFaceBoxRefinerNet>(
            m_package.refinerModel.constData(), uint64_t(m_package.refinerModel.size()), &status,
            m_config, m_package.version, kRefinerThreshold, kRefinerMargin, kRefinerHalfMargin,
            m_package.scheme);
        if (status == 0)
            status = m_refiner->prepareBuffers(m_detectorWidth, m_detectorHeight);
        if (status != 0) {
            releaseNetworks();
            return status;
        }
    }
    // The worker has its own crop preparer and landmark network, so its refinement does not
    // overwrite the canvas or angles of the ones that build the face records.
    if (!m_workerLandmarkPreparer.init(m_landmarkWidth, m_landmarkHeight)) {
        releaseNetworks();
        return 16;
    }
    // Only this copy is cut to one thread per network; m_config keeps the caller's counts, with
    // which m_landmarks was created.
    XSFaceHandleConfig single = m_config;
    single.detectorThreads = 1;
    single.landmarkThreads = 1;
    int32_t status = 0;
    m_workerLandmarks = std::make_unique<CEkFaceLandmarkNet>(
        m_package.landmarkModel.constData(), uint64_t(m_package.landmarkModel.size()), single,
        m_package.version, m_package.scheme, &status);
    if (status != 0) {
        releaseNetworks();
        return status;
    }
    m_worker = new CEkFaceContextImplWorker(this);
    m_workerThread = new CEkThread();
    m_workerThread->setObjectName(CEkString("rect generator"));
    m_worker->moveToThread(m_workerThread);
    m_workerThread->start(EkNormalPriority);
    // Set last, because stopWorker and waitForWorkerIdle take this flag as proof that m_worker is
    // valid.
    m_workerStarted = true;
    return 0;
}

// A failure returns at once and leaves the networks made so far in place; loadModelPackage
// releases them.
int32_t CEkFaceContextImpl::createNetworks()
{
    const bool imageMode = m_config.imageMode != 0;
    XSFaceHandleConfig detectorConfig = m_config;
    const float* priors = m_package.priors;
    int32_t priorCount = m_package.priorCount;
    // In video mode the detector runs on one thread, and the package's alternate priors, if
    // present, replace the standard ones. Pointer and count have to change together.
    if (!imageMode) {
        detectorConfig.detectorThreads = 1;
        if (m_package.alternatePriors) {
            priors = m_package.alternatePriors;
            priorCount = m_package.alternatePriorCount;
        }
    }
    int32_t status = 0;
    m_detector = std::make_unique<CEkFaceDetectorNet>(
        m_package.detectorModel.constData(), uint64_t(m_package.detectorModel.size()), priors,
        priorCount, detectorConfig, m_package.version, m_package.scheme, &status);
    if (status != 0)
        return status;
    m_landmarks = std::make_unique<CEkFaceLandmarkNet>(
        m_package.landmarkModel.constData(), uint64_t(m_package.landmarkModel.size()), m_config,
        m_package.version, m_package.scheme, &status);
    if (status != 0)
        return status;
    if (m_package.extraLandmarkNetwork) {
        m_extraLandmarks = std::make_unique<CEkFaceLandmarkNet>(
            m_package.extraLandmarkModel.constData(), uint64_t(m_package.extraLandmarkModel.size()),
            m_config, m_package.version, m_package.scheme, &status);
        if (status != 0)
            return status;
    }
    m_detectorWidth = m_detector->inputWidth();
    m_detectorHeight = m_detector->inputHeight();
    m_landmarkWidth = m_landmarks->inputWidth();
    m_landmarkHeight = m_landmarks->inputHeight();
    // Both networks must take a single channel; if just one of them does, the tracker stays in
    // colour.
    m_greyMode = m_detector->inputChannels() == 1 && m_landmarks->inputChannels() == 1;
    m_detectorArea = float(m_detectorWidth) * float(m_detectorHeight);
    return 0;
}

int32_t CEkFaceContextImpl::createBuffers()
{
    if (m_package.letterboxInput) {
        if (!m_letterbox.init(m_detectorWidth, m_detectorHeight))
            return 16;
    } else {
        // A square of the longer side holds the image upright or turned: for a 320 x 192 input,
        // 320 x 320 takes both 320 x 192 and 192 x 320.
        const int32_t side = std::max(m_detectorWidth, m_detectorHeight);
        if (!m_detectorInput.allocate(m_detectorWidth, m_detectorHeight, {0, 4, 5}) ||
            !m_colourInput.allocate(m_detectorWidth, m_detectorHeight, {10}) ||
            !m_yuvIntermediate.allocate(side, side, {0, 4, 5}) ||
            !m_colourIntermediate.allocate(side, side, {10}))
            return 16;
        m_colourInput.setImage(10, m_detectorWidth, m_detectorHeight);
        m_colourInputPlanes = m_colourInput.planes();
    }
    if (!m_shrinkPad.init(m_detectorWidth, m_detectorHeight, kShrinkRatio) ||
        !m_landmarkPreparer.init(m_landmarkWidth, m_landmarkHeight) ||
        !m_resizeHelper.init(uint32_t(m_landmarkWidth), uint32_t(m_landmarkHeight),
                             kResizeHelperCapacity))
        return 16;
    return 0;
}

void CEkFaceContextImpl::waitForWorkerIdle()
{
    // The lock is dropped as soon as it is gained: gaining it shows that no job is inside
    // customEvent's locked part. A job that is posted but has not begun is not waited for.
    if (m_workerStarted)
        std::lock_guard<std::mutex> lock(m_worker->workerMutex);
}
