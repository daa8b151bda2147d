/*
 * Runs detection through the Platform hooks of a subclass and brings the raw records into the form
 * callers get. When the face step runs, faces and hands are cleared and detected anew;
 * post-processing then turns and mirrors the records into display orientation, fits 3D shapes if
 * requested and afterwards scales by the proxy factor. Parameters and switches set by Initialize
 * or the setters steer these steps. Fitting models, the smoother, the face action tracker and the
 * mean shape are made on first use and kept for later calls.
 */
#include "engine/face/detector/EkBaseHumanDetector.h"

#include "engine/core/kernel/EkVariant.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/face/detector/EkEEModelContext.h"
#include "engine/face/detector/EkFaceActionTracker.h"
#include "engine/face/detector/EkHumanDetection.h"
#include "engine/face/detector/EkHumanDetectorFeatures.h"
#include "engine/face/detector/EkLandmarkConversions.h"
#include "engine/face/detector/EkLandmarkFittingContext.h"
#include "engine/face/detector/EkLandmarkSmoother.h"
#include "engine/face/detector/EkRecordConversions.h"
#include "engine/face/detector/EkReprojectLandmarks3D.h"
#include "engine/face/math/EkFloatMatrix.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char kMirrorAttribute[] = "fliphorizontally";

// The PE model type of each fitting slot.
constexpr int kSlotModelTypes[] = {0, 1, 2, 3, 5, 6, 4};

} // namespace

CEkBaseHumanDetector::CEkBaseHumanDetector(int detectorType) : m_detectorType(detectorType) {}

CEkBaseHumanDetector::~CEkBaseHumanDetector() = default;

bool CEkBaseHumanDetector::Initialize(const CEkString& modelPath, const CEkString& aux,
                                      uint64_t featureRequest)
{
    // A call after a successful one returns true without looking at its arguments. After a failed
    // one m_initialised is still false, so it can be tried again.
    if (m_initialised)
        return true;
    const SEkFeatureRequestParts parts = EkSplitFeatureRequest(featureRequest);
    // Decided before the loops below, because the integer and boolean defaults depend on
    // videoMode().
    if (parts.options & kEkFeatureImageMode)
        m_switches[SwitchVideoMode] = false;
    if (!PlatformInitialize(modelPath, aux, parts.kind, parts.options))
        return false;
    m_featureWord = parts.options | parts.companion | parts.kind;
    using Params = CEkHumanDetectorParameters;
    // The defaults go through the setters so that they can reach the change hooks like later
    // values; PlatformInitialize has succeeded by then.
    for (int i = 0; i < Params::kIntCount; ++i)
        SetIntParam(i, Params::defaultInt(i, videoMode()));
    for (int i = 0; i < Params::kFloatCount; ++i)
        SetFloatParam(i, Params::defaultFloat(i));
    for (int i = 0; i < Params::kBoolCount; ++i)
        SetBoolParam(i, Params::defaultBool(i, videoMode()));
    m_switches[SwitchFaceActions] = true;
    m_switches[SwitchEEModel] = true;
    m_switches[SwitchHandsInFaceStep] = false;
    // Called after the common defaults, so a subclass can override parameters and switches.
    PlatformSetDefaultParams();
    m_initialised = true;
    return true;
}

bool CEkBaseHumanDetector::RecognizeModel(const CEkString& modelPath, const CEkString& aux,
                                          uint64_t featureRequest)
{
    const SEkFeatureRequestParts parts = EkSplitFeatureRequest(featureRequest);
    if (!PlatformIsModelSupported(parts.kind)) {
        ekCritical("Failed to recognize the model.");
        return false;
    }
    if (!PlatformLoadModel(modelPath, aux, parts.kind))
        return false;
    // Adds to the word where Initialize replaces it, so the features of several models accumulate.
    m_featureWord |= parts.kind | parts.companion | parts.options;
    return true;
}

void CEkBaseHumanDetector::SetIntParam(int index, int value)
{
    // The hook gets the value read back from the store, not the argument, so both agree even if
    // the store adjusts it.
    if (m_parameters.setInt(index, value))
        OnIntParamChanged(index, m_parameters.intValue(index));
}

void CEkBaseHumanDetector::SetFloatParam(int index, float value)
{
    if (m_parameters.setFloat(index, value))
        OnFloatParamChanged(index, m_parameters.floatValue(index));
}

void CEkBaseHumanDetector::SetBoolParam(int index, bool value)
{
    if (m_parameters.setBool(index, value))
        OnBoolParamChanged(index, m_parameters.boolValue(index));
}

uint32_t CEkBaseHumanDetector::AddRef()
{
    return ++m_refCount;
}

uint32_t CEkBaseHumanDetector::Release()
{
    // Kept in a local because the member is gone once the object is deleted.
    const uint32_t count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

void CEkBaseHumanDetector::setPlatformSwitch(int index, bool on)
{
    if (index >= 0 && index < 4)
        m_switches[index] = on;
}

bool CEkBaseHumanDetector::platformSwitch(int index) const
{
    return index >= 0 && index < 4 && m_switches[index];
}

bool CEkBaseHumanDetector::Detect(SEkHumanDetectionResult& result, IEkVideoFrame* frame,
                                  const SEkHumanDetectionRequest& request)
{
    return runDetection(result, frame, request, nullptr);
}

bool CEkBaseHumanDetector::detectInRegions(SEkHumanDetectionResult& result, IEkVideoFrame* frame,
                                           const std::vector<SEkDetectionRegion>& regions,
                                           const SEkHumanDetectionRequest& request)
{
    return runDetection(result, frame, request, &regions);
}

bool CEkBaseHumanDetector::runDetection(SEkHumanDetectionResult& result, IEkVideoFrame* frame,
                                        const SEkHumanDetectionRequest& request,
                                        const std::vector<SEkDetectionRegion>* regions)
{
    // Everything below reads the frame's geometry.
    if (!frame)
        return false;
    const bool faceStep = EkRequestRunsFaceStep(request, m_switches[SwitchHandsInFaceStep]);
    // Without the face step the records of an earlier call stay in the result, and postProcess
    // learns this through faceStep.
    if (faceStep) {
        result.faces.clear();
        result.hands.clear();
        const bool detected = regions
                                  ? PlatformDetectFacesInRegions(result, frame, *regions, request)
                                  : PlatformDetectFaces(result, frame, request);
        if (!detected)
            return false;
    }
    postProcess(result, frame, request, faceStep);
    return true;
}

CEkBaseHumanDetector::FrameGeometry CEkBaseHumanDetector::frameGeometry(IEkVideoFrame* frame)
{
    FrameGeometry g;
    SEkImagePosition position;
    frame->GetImagePosition(&position);
    g.width = position.width;
    g.height = position.height;
    // C++ remainders keep the sign, so 4 is added before the second one: -1 becomes 3, and 5
    // becomes 1.
    g.quarterTurns = ((frame->GetDisplayRotation() % 4) + 4) % 4;
    g.mirror = frame->GetAttribute(kMirrorAttribute).toBool();
    SEkRational proxy;
    // A proxy scale of 1/2 gives a factor of 2; without a valid scale the factor keeps its
    // default.
    if (frame->GetProxyScale(&proxy) == EkOk && proxy.num > 0 && proxy.den > 0)
        g.proxyFactor = float(proxy.den) / float(proxy.num);
    const bool turned = g.quarterTurns % 2 == 1;
    // An odd number of quarter turns swaps the sides, so 1920x1080 becomes 1080x1920. Negative
    // sizes are cut to 0 first, as they would wrap to huge unsigned values.
    g.displaySize[0] = uint32_t(std::max(0, turned ? g.height : g.width));
    g.displaySize[1] = uint32_t(std::max(0, turned ? g.width : g.height));
    return g;
}

void CEkBaseHumanDetector::postProcess(SEkHumanDetectionResult& result, IEkVideoFrame* frame,
                                       const SEkHumanDetectionRequest& request, bool recordsAreNew)
{
    const FrameGeometry geometry = frameGeometry(frame);
    SEkLandmarkFittingOptions options;
    options.videoMode = videoMode();
    options.smoothPose = m_parameters.boolValue(1);
    options.rigidOnly = m_parameters.boolValue(2);
    options.smoothingThreshold = m_parameters.floatValue(2);
    options.fieldOfView = m_parameters.floatValue(0);

    // Records left in the result by an earlier call are finished already:
    // mapping them again would turn, mirror and scale them twice.
    if (recordsAreNew)
        postProcessFaces(result, request, geometry, options);
    if (request.segmentationFlags & kEkSegmentationRequestMask)
        PlatformSegment(result, frame, request);
    const uint32_t gestures = uint32_t(request.gestureFlags);
    if (!(request.handFlags & kEkHandRequestMask) && !(gestures & kEkGestureRequestMask))
        return;
    bool handsAreNew = recordsAreNew;
    // With the switch on, the hands come from the face step and are new exactly when it ran.
    // Otherwise a detection of their own reports whether there are new ones.
    if (!m_switches[SwitchHandsInFaceStep])
        handsAreNew = PlatformDetectHands(result, frame, request);
    if (handsAreNew)
        postProcessHands(result, request, geometry, options);
}

void CEkBaseHumanDetector::postProcessFaces(SEkHumanDetectionResult& result,
                                            const SEkHumanDetectionRequest& request,
                                            const FrameGeometry& g,
                                            const SEkLandmarkFittingOptions& options)
{
    // This pass turns and mirrors with a scale of 1. Scaling waits until after the 3D steps,
    // because displaySize is in the frame's unscaled pixels.
    for (SEkDetectedFace& face : result.faces)
        EkTransformFace(face, face, g.width, g.height, g.quarterTurns, g.mirror, 1.0f);
    if (m_parameters.boolValue(0)) {
        if (!m_smoother)
            m_smoother = std::make_unique<CEkLandmarkSmoother>();
        // Comes before the fits so that they work on smoothed points.
        m_smoother->smooth(result.faces);
    }
    // The extra landmark and eyeball requests and the mouth ratios take effect just when the pose
    // bit is set as well.
    if ((request.faceFlags & kEkFaceRequestPose3D) && !result.faces.empty()) {
        fitHeadPose(result, g.displaySize, options);
        if (request.faceFlags & kEkFaceRequestExtra3D)
            fitExtraLandmarks3D(result, g.displaySize, options);
        if (request.faceFlags & kEkFaceRequestEyeballCenters3D)
            fitEyeballCenters3D(result, g.displaySize, options);
        if (request.faceFlags & kEkFaceRequestEyeballContours3D)
            fitEyeballContours3D(result, g.displaySize, options);
        // Runs after the fits, with the same field of view (float parameter 0) that they were
        // given.
        EkReprojectLandmarks3D(result.faces, g.displaySize, m_parameters.floatValue(0));
        for (SEkDetectedFace& face : result.faces)
            EkCorrectLipClosure3D(face, m_parameters.floatValue(4));
        if ((request.faceActionFlags & kEkFaceActionRequestMask) && m_switches[SwitchFaceActions])
            EkComputeMouthOpenRatios(result.faces);
    }
    // With no size, turn or mirroring passed in, what remains is the scaling by the proxy factor.
    for (SEkDetectedFace& face : result.faces)
        EkTransformFace(face, face, 0, 0, 0, false, g.proxyFactor);
    if ((request.expressionFlags & kEkExpressionRequestEE) && m_switches[SwitchEEModel])
        PlatformRunEEModel(result.faces);
}

void CEkBaseHumanDetector::postProcessHands(SEkHumanDetectionResult& result,
                                            const SEkHumanDetectionRequest& request,
                                            const FrameGeometry& g,
                                            const SEkLandmarkFittingOptions& options)
{
    // The same two passes as for faces, with the pose fitted in between, in unscaled display
    // pixels.
    for (SEkDetectedHand& hand : result.hands)
        EkTransformHand(hand, hand, g.width, g.height, g.quarterTurns, g.mirror, 1.0f);
    if (request.handFlags & kEkHandRequestPose3D)
        fitHandPose(result, g.displaySize, options);
    for (SEkDetectedHand& hand : result.hands)
        EkTransformHand(hand, hand, 0, 0, 0, false, g.proxyFactor);
}

void CEkBaseHumanDetector::updateFaceActions(std::vector<SEkDetectedFace>& faces)
{
    if (!m_faceActions)
        m_faceActions = std::make_unique<CEkFaceActionTracker>();
    m_faceActions->update(faces);
}

CEkLandmarkFittingContext* CEkBaseHumanDetector::fittingContext(ModelSlot slot)
{
    std::unique_ptr<CEkLandmarkFittingContext>& context = m_contexts[slot];
    if (!context) {
        auto made = std::make_unique<CEkLandmarkFittingContext>();
        // Slot and model type differ from slot 4 on: slot 4 loads type 5, slot 5 type 6 and slot 6
        // type 4. A failed load leaves the slot empty, so the next call tries again.
        if (made->loadModel(kSlotModelTypes[slot]))
            context = std::move(made);
    }
    return context.get();
}

void CEkBaseHumanDetector::GetMeanShape(std::vector<float>& shape)
{
    // The caller gets an empty list when the head model is unavailable; nothing is stored then, so
    // a later call tries again.
    shape.clear();
    if (m_meanShape.empty()) {
        CEkLandmarkFittingContext* head = ensureHeadModel();
        if (!head || head->meanShape.empty() || head->meanShape.rows % 3 != 0)
            return;
        // Planar (all x, all y, all z) to rows of (x, y, z).
        const CEkFloatMatrix points = head->meanShape.reshape(1, 3).transposed();
        // Six values x0 x1 y0 y1 z0 z1 have become two rows, (x0, y0, z0) and (x1, y1, z1).
        for (int k = 0; k < points.rows; ++k) {
            const float* p = points.ptr(k, 0);
            // The model frame has y down and z away from the camera.
            m_meanShape.insert(m_meanShape.end(), {p[0], -p[1], -p[2]});
        }
    }
    shape = m_meanShape;
}

void CEkBaseHumanDetector::GetShapeScaleAndOffset(float scale[3], float offset[3],
                                                  const SEkDetectedFace& face, bool useSubset)
{
    // Identity values come first: they are what the caller keeps when there is no mean shape.
    for (int axis = 0; axis < 3; ++axis) {
        scale[axis] = 1.0f;
        offset[axis] = 0.0f;
    }
    std::vector<float> mean;
    GetMeanShape(mean);
    if (mean.empty())
        return;
    // The statistics differ with the subset, so each choice keeps its own.
    const int which = useSubset ? 1 : 0;
    if (!m_meanStatisticsReady[which]) {
        EkShapeCentroidAndSpread(m_meanCentroid[which], m_meanSpread[which], mean, useSubset);
        m_meanStatisticsReady[which] = true;
    }
    float centroid[3], spread[3];
    EkShapeCentroidAndSpread(centroid, spread, face.landmarks3D, useSubset);
    for (int axis = 0; axis < 3; ++axis) {
        // A flat mean axis would divide by zero, so its scale stays 1. Otherwise a face spread of
        // 12 against a mean of 10 gives 1.2; centroids of 5 and 2 give an offset of 3.
        if (m_meanSpread[which][axis] > 0.0f)
            scale[axis] = spread[axis] / m_meanSpread[which][axis];
        offset[axis] = centroid[axis] - m_meanCentroid[which][axis];
    }
}

// Gives the corners of the square that has the rectangle's centre and area. For (0, 0, 4, 9) the
// area is 36, so half a side is 3 around (2, 4.5): (-1, 1.5), (5, 1.5), (5, 7.5), (-1, 7.5).
// Corners can thus lie outside the rectangle. Each axis needs its low edge before its high one, or
// the root may be taken of a negative number.
std::vector<float> EkHandSquare(const float rect[4])
{
    const float cx = (rect[0] + rect[2]) * 0.5f;
    const float cy = (rect[1] + rect[3]) * 0.5f;
    const float h = std::sqrt((rect[2] - rect[0]) * (rect[3] - rect[1])) * 0.5f;
    return {cx - h, cy - h, cx + h, cy - h, cx + h, cy + h, cx - h, cy + h};
}
