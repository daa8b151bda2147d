// The detection stage of an "ar scene" render: the step itself, the
// "Human Detector" thread it may run on, the host picture as the source of
// single-buffer mode and the report to the application's receiver.
#include "engine/core/kernel/EkElapsedTimer.h"
#include "engine/core/thread/EkThread.h"
#include "engine/effects/beauty/arscene/EkARScene.h"
#include "engine/effects/beauty/arscene/EkARSceneDescription.h"
#include "engine/effects/beauty/arscene/EkARSceneDetectionPlan.h"
#include "engine/effects/beauty/arscene/EkARSceneDetectorSource.h"
#include "engine/effects/beauty/arscene/EkARSceneFaceReport.h"
#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"
#include "engine/effects/beauty/arscene/EkHumanDetectionWorker.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/effects/geometry/EkGpuTransform2D.h"
#include "engine/face/detector/EkBaseHumanDetector.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraSyncObject.h"

#include <thread>

namespace {

// The mirror attribute is read as a boolean and the orientation as whole degrees, the unit that
// EkARSceneRotationIndex calculates in.
constexpr char kMirrorAttribute[] = "fliphorizontally";
constexpr char kOrientationAttribute[] = "phys-orient";

bool mirrored(IEkVideoFrame* frame)
{
    return frame->GetAttribute(kMirrorAttribute).toBool();
}

// Hands the commands queued so far to the GPU without waiting, so that the
// upload and turn of the host picture run while the detector works.
void startQueuedGpuWork()
{
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return;
    // Adopt takes over the reference that CreateSyncObject returns, so the fence is released when
    // this function ends. The zero timeout makes the wait return at once, and its result is
    // ignored because an unfinished fence is the normal case here.
    const auto fence = CXraRef<CXraSyncObject>::Adopt(context->CreateSyncObject());
    if (fence)
        fence->Wait(0);
}

// Compares by cross multiplication, so 1/2 equals 2/4 (1 * 4 == 2 * 2) without rounding, and a
// zero denominator causes no division. The 64-bit casts keep the products from overflowing.
bool sameRational(const SEkRational& a, const SEkRational& b)
{
    return int64_t(a.num) * b.den == int64_t(b.num) * a.den;
}

} // namespace

// Fills state.detection and the poses derived from it, on the calling thread or, in single-buffer
// mode, on the detector thread while the render thread waits later in runDetectionStage. Without a
// detector or host picture it returns early and leaves the frame's detection as it was.
void CEkARScene::runDetection(IEkVideoFrame* host, SEkARSceneFrameState& state,
                              CEkARSceneContext* context)
{
    CEkElapsedTimer timer;
    timer.start();
    const bool poolFlag = threadCheck();
    // The slot is reserved once and kept for later frames. A failed reservation leaves it at -1,
    // so the next detection tries again.
    if (m_detectorSlot == -1)
        m_detectorSource->reserve(poolFlag, m_detectorSlot);
    // Kind 1 is the one requested with noWait false, so its first use may block while it loads.
    // With kinds 0 and 2 the detector can be null during loading, and those frames go on without a
    // detection.
    const int32_t kind = EkARSceneDetectorKind(context->detectorMode());
    IEkHumanDetector* detector =
        m_detectorSlot == -1 ? nullptr
                             : m_detectorSource->detector(poolFlag, m_detectorSlot, kind, kind != 1);
    if (!detector || !host)
        return;
    const CEkARSceneDescription* scene = context->description();
    IEkEffectSettings* settings = state.settings;

    detector->SetFloatParam(5, float(settings->GetFloatVal(4100)));
    detector->SetBoolParam(1, true);
    detector->SetFloatParam(2, 0.5f);
    detector->SetIntParam(
        0, EkARSceneMaxFaces(state, scene, settings->GetIntVal(3900), settings->GetBooleanVal(3950)));
    detector->SetIntParam(2, scene ? scene->maxHands : 0);
    detector->SetFloatParam(0, state.cameraFovy);
    // The reset request is taken only after the null check above, so a frame that has no detector
    // does not take it.
    detector->SetBoolParam(5, context->takeTrackingResetRequest());
    detector->SetBoolParam(6, context->detectorSwitch());

    const SEkHumanDetectionRequest request = EkARSceneDetectionRequest(state, scene);
    auto* regionDetector = dynamic_cast<CEkBaseHumanDetector*>(detector);
    // Only a CEkBaseHumanDetector can search in regions. Other detectors search the whole picture
    // even when regions are set.
    if (state.detectionRegions.empty() || !regionDetector) {
        detector->Detect(state.detection, host, request);
    } else {
        SEkImagePosition size;
        host->GetImagePosition(&size);
        // Regions are stored in frame pixels, but the detector sees the host picture, which may be
        // turned, mirrored or of another size. Each region is therefore mapped to host pixels
        // first.
        const SEkARSceneHostGeometry geometry = EkARSceneHostGeometry(
            size.width, size.height, host->GetDisplayRotation(), mirrored(host), state);
        std::vector<SEkDetectionRegion> regions;
        for (const auto& region : state.detectionRegions)
            regions.push_back(EkARSceneRegionOnHost(region, geometry, state.width(), state.height()));
        regionDetector->detectInRegions(state.detection, host, regions, request);
    }
    // Scaling comes before the pose steps so that they work on scaled points and never see a face
    // or hand dropped for a non-finite rectangle. A zero denominator counts as a scale of 1.
    EkARSceneScaleDetection(state.detection,
                            state.proxyScale.den ? float(state.proxyScale.num) /
                                                       float(state.proxyScale.den)
                                                 : 1.0f);
    EkARSceneComputeFacePoses(detector, scene, m_meanShapeAnchors, state);
    EkARSceneComputeHandPoses(state);

    // The member holds a reference until the next fetch, so the old one is released first. It is
    // set to null before its address is passed, so no released pointer remains if the context
    // supplies no receiver.
    if (m_faceInfoReceiver)
        m_faceInfoReceiver->Release();
    m_faceInfoReceiver = nullptr;
    context->faceInfoReceiver(&m_faceInfoReceiver);
    // The reported time covers the detector lookup, the detection, the scaling and both pose
    // steps, since the timer starts at the top of the method.
    if (m_faceInfoReceiver)
        m_faceInfoReceiver->OnDetectionTime(float(timer.elapsed()));
}

// Creates the worker and its thread on the first call and does nothing afterwards. The worker is
// moved before the thread starts, so events posted to it are handled there and not on the render
// thread.
void CEkARScene::startDetectionThread()
{
    if (m_detectionWorker)
        return;
    m_detectionWorker = new CEkHumanDetectionWorker(this);
    m_detectionThread = new CEkThread;
    m_detectionThread->setObjectName(CEkString("Human Detector"));
    m_detectionWorker->moveToThread(m_detectionThread);
    m_detectionThread->start(EkInheritPriority);
}

// Returns a GPU picture of the host that matches the frame's orientation, pixel aspect and proxy
// scale, with a reference the caller must release, or null when a step fails. The holders release
// the intermediate objects on every return path.
IEkVideoFrame* CEkARScene::prepareHostSourceFrame(IEkVideoFrame* host,
                                                  const SEkARSceneFrameState& state)
{
    SEkCountedHolder<IEkVideoFrame> uploaded;
    if (EkFailed(EkUploadVideoFrameToGpu(host, resourceManager(), &uploaded.object)) ||
        !uploaded.object)
        return nullptr;
    const int32_t turns = host->GetDisplayRotation();
    const bool flip = mirrored(host);
    SEkRational aspect{1, 1}, proxy{1, 1};
    host->GetPixelAspectRatio(&aspect);
    host->GetProxyScale(&proxy);
    // A host picture that already lies like the frame needs no transform pass, so the upload
    // itself is returned.
    if (turns == 0 && !flip && sameRational(aspect, state.pixelAspectRatio) &&
        sameRational(proxy, state.proxyScale))
        return uploaded.take();

    SEkCountedHolder<IEkVideoFrame> upright;
    SEkCountedHolder<IEkVideoEffect> transform;
    SEkCountedHolder<IEkEffectSettings> values;
    if (EkFailed(allocateFrameLike(state, &upright.object)) ||
        EkFailed(resourceManager()->GetGpuTransform2DEffect(&transform.object)) ||
        !transform.object || EkFailed(transform.object->CreateSettings(&values.object)) ||
        !values.object)
        return nullptr;
    // Mirroring is a horizontal scale of -1 and each quarter turn adds -90 degrees, so a display
    // rotation of 3 gives -270. Values that need no change are left at the effect's defaults.
    if (flip)
        values.object->SetFloatVal(CEkGpuTransform2DDesc::ParamScaleX, -1.0);
    if (turns != 0)
        values.object->SetFloatVal(CEkGpuTransform2DDesc::ParamRotation, turns * -90.0);
    // The upload takes over the target's display rotation, so the two frames agree and the turn
    // comes from the rotation parameter alone.
    uploaded.object->SetDisplayRotation(upright.object->GetDisplayRotation());
    IEkVideoFrame* inputs[] = {uploaded.object};
    if (EkFailed(transform.object->Render(inputs, 1, upright.object, values.object, nullptr, 0)))
        return nullptr;
    return upright.take();
}

// Fetches the receiver again and hands it the faces on the calling thread. A posted detection also
// replaces m_faceInfoReceiver, so this must not run before that detection has replied.
void CEkARScene::reportFaceInfo(const SEkARSceneFrameState& state, CEkARSceneContext* context)
{
    if (m_faceInfoReceiver)
        m_faceInfoReceiver->Release();
    m_faceInfoReceiver = nullptr;
    context->faceInfoReceiver(&m_faceInfoReceiver);
    EkARSceneReportFaces(m_faceInfoReceiver, state);
}

// On true, *source holds a reference the caller must release: the prepared host picture or the
// input. On false the render ends here, the input has been copied to the output and *ended holds
// the result of that copy.
bool CEkARScene::runDetectionStage(IEkVideoFrame* input, IEkVideoFrame* output,
                                   SEkARSceneFrameState& state, CEkARSceneContext* context,
                                   IEkVideoFrame** source, EkResult* ended)
{
    const bool detect = state.detectionWanted;
    const bool single = state.settings->GetBooleanVal(250);
    if (!detect && !single) {
        input->AddRef();
        *source = input;
        return true;
    }
    SEkCountedHolder<IEkVideoFrame> host;
    context->hostFrame(&host.object);
    if (single && !host.object) {
        *ended = EkCopyGpuVideoFrame(input, output, resourceManager());
        return false;
    }
    bool posted = false;
    if (detect && host.object) {
        if (single) {
            startDetectionThread();
            // The reply is reset before posting. Resetting it afterwards could erase the answer of
            // a fast worker, and the wait below would then never end.
            m_detectionReply.reset();
            CEkObject::postEvent(m_detectionWorker,
                                 new CEkHumanDetectionEvent(&m_detectionReply, host.object, &state,
                                                            context));
            // The upload below needs no head start; the detection does. With
            // no processor free the woken worker would otherwise wait for
            // this thread's time slice (2.5 ms a frame measured on one core)
            // before it starts.
            std::this_thread::yield();
            posted = true;
        } else {
            runDetection(host.object, state, context);
        }
    }
    // Worked out while a posted detection runs; it reads only the host.
    if (host.object)
        state.rotationIndex = EkARSceneRotationIndex(
            host.object->GetAttribute(kOrientationAttribute).toInt(),
            host.object->GetDisplayRotation(), mirrored(host.object));
    *source = single ? prepareHostSourceFrame(host.object, state) : nullptr;
    // Covers both the mode without a single buffer and a failed upload or transform, so later
    // passes have a picture in either case.
    if (!*source) {
        input->AddRef();
        *source = input;
    }
    if (detect) {
        if (posted) {
            startQueuedGpuWork();
            // The event carries the address of the caller's state and of m_detectionReply, so this
            // method must not return, nor read the detection, before the worker has answered.
            m_detectionReply.wait(CEkSyncEvent::kWaitForever);
        }
        // Runs even when no host picture arrived and no detection took place, so the receiver
        // still gets a call for the frame.
        reportFaceInfo(state, context);
    }
    return true;
}
