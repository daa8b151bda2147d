/*
 * Implements the platform hooks of the base detector on top of face tracker handles, segmentation
 * handles and an expression model, and converts what they return into the shared result records.
 * PlatformInitialize has to load a kind before the matching detection call can do anything.
 * Whole-frame detection uses the first face handle, while region detection pairs region i with
 * handle i and merges the faces afterwards; both end in convertTrackerFaces. Segmentation goes its
 * own way and stores one separately allocated mask frame per requested kind.
 */
#include "engine/face/detector/EkXSHumanDetector.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/face/detector/EkEEModelContext.h"
#include "engine/face/detector/EkHumanDetection.h"
#include "engine/face/detector/EkLandmarkConversions.h"
#include "engine/face/detector/EkXSRegionFaces.h"
#include "engine/face/segmenter/XSSegmentHandle.h"
#include "engine/face/tracker/XSFaceHandle.h"
#include "engine/io/files/EkFile.h"
#include "engine/render/frames/EkHostVideoFrame.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <atomic>
#include <cstring>

namespace {

constexpr uint64_t kFaceKind = 0x1;
constexpr uint64_t kEEKind = 0x4;
// The position in this array is the index used for m_segmenters, for result.masks and for the bit
// in segmentationFlags: 0x100 is index 0 and 0x4000 is index 1.
constexpr uint64_t kSegmentKinds[2] = {0x100, 0x4000};
// A bit of the options argument, not a model kind.
constexpr uint64_t kSecondFaceHandle = 0x2000;
constexpr int32_t kSegmentThreads = 2;
constexpr int32_t kPlaceholderGestureFrames = 100;

// Conversions with gesture bits so far, over every detector of the process.
std::atomic<int32_t> g_placeholderHands{0};

struct SFrameImage {
    SEkImagePlanes planes;
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = 0;
    int32_t orientation = 0;
};

SFrameImage frameImage(IEkVideoFrame* frame)
{
    SFrameImage image;
    frame->GetHostPlanes(&image.planes);
    SEkImagePosition rect;
    frame->GetImagePosition(&rect);
    image.width = rect.width;
    image.height = rect.height;
    image.format = frame->GetPixelFormat();
    image.orientation = EkFrameOrientationCode(frame);
    return image;
}

// The returned pointer points into holder, so it is valid only while holder lives unchanged. Two
// strings in one log call therefore need two holders.
const char* utf8(const CEkString& text, CEkByteArray* holder)
{
    *holder = text.toUtf8();
    return holder->constData();
}

// The mask as a host frame of its own: the handle's memory is reused by its
// next call, while callers keep mask frames as long as they like.
IEkVideoFrame* ownedMask(const XSSegmentResult& mask, int32_t displayRotation)
{
    // Returns a new frame whose reference passes to the caller, or null when the frame cannot be
    // created.
    SEkImagePosition rect;
    rect.width = mask.width;
    rect.height = mask.height;
    CEkHostVideoFrame* frame =
        CEkHostVideoFrame::create(mask.format, rect, 1, {1, 1}, {1, 1}, displayRotation);
    if (!frame)
        return nullptr;
    SEkImagePlanes planes;
    frame->GetHostPlanes(&planes);
    EkcCopyImage(&mask.planes, &planes, mask.format, uint32_t(mask.width), uint32_t(mask.height));
    return frame;
}

} // namespace

int32_t EkFrameOrientationCode(IEkVideoFrame* frame)
{
    switch (frame->GetAttribute("phys-orient").toInt()) {
    case 90: return 1;
    case 180: return 2;
    case 270: return 3;
    default: return 0;
    }
}

CEkXSHumanDetector::CEkXSHumanDetector() : CEkBaseHumanDetector(1) {}

CEkXSHumanDetector::~CEkXSHumanDetector()
{
    // Iterates by reference because the destroy functions take the address of the pointer.
    for (CEkFaceContextImpl*& handle : m_faceHandles)
        XSFaceHandleDestroy(&handle);
    for (CEkXSSegmenter*& segmenter : m_segmenters)
        XSSegmentHandleDestroy(&segmenter);
}

void CEkXSHumanDetector::create(IEkHumanDetector** out)
{
    auto* detector = new CEkXSHumanDetector();
    detector->AddRef();
    *out = detector;
}

bool CEkXSHumanDetector::addFaceHandle(const CEkString& path)
{
    XSFaceHandleConfig config;
    config.detectorThreads = 2;
    config.landmarkThreads = 2;
    config.refinerThreads = 2;
    // Image mode is the opposite of video mode: 0 for video, 1 for still pictures.
    config.imageMode = videoMode() ? 0 : 1;
    CEkFaceContextImpl* handle = nullptr;
    const int32_t code = XSFaceHandleCreate(&handle, path, &config);
    if (code != 0) {
        // The handle enters the list only after a successful create, so detection never meets a
        // failed one.
        XSFaceHandleDestroy(&handle);
        ekCritical("Failed to create XS face handle. Error: %d", code);
        return false;
    }
    m_faceHandles.push_back(handle);
    return true;
}

bool CEkXSHumanDetector::loadEEModel(const CEkString& path)
{
    // The same path with a model already loaded is a no-op. Otherwise the old context is replaced
    // before the load is tried, so a failed load leaves no context at all and PlatformRunEEModel
    // then returns false.
    std::unique_ptr<CEkEEModelContext>& context = eeModelContext();
    if (context && context->hasModel() && context->modelType() == 0 && context->modelPath() == path)
        return true;
    context = std::make_unique<CEkEEModelContext>(videoMode());
    if (!context->load(0, path)) {
        context.reset();
        return false;
    }
    return true;
}

bool CEkXSHumanDetector::loadSegmenter(int kind, const CEkString& path)
{
    CEkFile file(path);
    // The file is opened and read before the slot is touched: if it cannot be opened, an earlier
    // handle of this kind goes on working. A failed create further down leaves the slot empty
    // instead.
    if (!file.open(CEkIODevice::ReadOnly)) {
        CEkByteArray name, error;
        ekCritical("Failed to open file: %s due to: %s", utf8(path, &name),
                   utf8(file.errorString(), &error));
        return false;
    }
    const CEkByteArray bytes = file.readAll();
    file.close();
    // A kind loaded again replaces its handle.
    CEkXSSegmenter*& slot = m_segmenters[kind];
    XSSegmentHandleDestroy(&slot);
    const int32_t code =
        XSSegmentHandleCreate(&slot, reinterpret_cast<const uint8_t*>(bytes.constData()),
                              bytes.size(), kSegmentThreads);
    if (code != 0) {
        XSSegmentHandleDestroy(&slot);
        ekCritical("Failed to create XS segment handle. Error: %d", code);
        return false;
    }
    return true;
}

bool CEkXSHumanDetector::PlatformInitialize(const CEkString& path, const CEkString&,
                                            uint64_t kind, uint64_t options)
{
    // Kinds are compared as whole values, not as bits, so each call loads one kind; 0x101 matches
    // nothing and returns false.
    if (kind == kFaceKind) {
        if (!addFaceHandle(path))
            return false;
        // The second handle loads the same model. It is what allows PlatformDetectFacesInRegions
        // to search two regions.
        return !(options & kSecondFaceHandle) || addFaceHandle(path);
    }
    if (kind == kEEKind)
        return loadEEModel(path);
    for (int segmentKind = 0; segmentKind < 2; ++segmentKind)
        if (kind == kSegmentKinds[segmentKind])
            return loadSegmenter(segmentKind, path);
    return false;
}

bool CEkXSHumanDetector::PlatformLoadModel(const CEkString& path, const CEkString& aux,
                                           uint64_t kind)
{
    // Options of 0 mean that a face model loaded this way adds exactly one handle.
    return PlatformInitialize(path, aux, kind, 0);
}

bool CEkXSHumanDetector::PlatformIsModelSupported(uint64_t kind)
{
    return kind == kFaceKind || kind == kEEKind || kind == kSegmentKinds[0] ||
           kind == kSegmentKinds[1];
}

void CEkXSHumanDetector::PlatformSetDefaultParams()
{
    SetFloatParam(0, 45.0f);
    SetFloatParam(1, 0.5f);
    SetFloatParam(2, 0.5f);
    SetFloatParam(4, 5.0f);
    // OnIntParamChanged gives int parameters 0 and 1 their meaning for the tracker: at most 5
    // faces, and below a detection interval of 15 for video or 1 for stills.
    SetIntParam(0, 5);
    SetBoolParam(1, true);
    SetBoolParam(2, true);
    SetBoolParam(4, true);
    SetBoolParam(6, false);
    const bool video = videoMode();
    SetIntParam(1, video ? 15 : 1);
    SetBoolParam(3, video);
    SetBoolParam(0, video);
    setPlatformSwitch(SwitchFaceActions, true);
    setPlatformSwitch(SwitchEEModel, true);
}

void CEkXSHumanDetector::OnIntParamChanged(int index, int value)
{
    // Reaches every face handle created so far. Other indices change nothing in the tracker.
    for (CEkFaceContextImpl*& handle : m_faceHandles) {
        if (index == 0)
            XSFaceHandleSetMaxFaces(&handle, value);
        else if (index == 1)
            XSFaceHandleSetDetectionInterval(&handle, value);
    }
}

bool CEkXSHumanDetector::PlatformDetectFaces(SEkHumanDetectionResult& result,
                                             IEkVideoFrame* frame,
                                             const SEkHumanDetectionRequest& request)
{
    if (m_faceHandles.empty())
        return false;
    const SFrameImage image = frameImage(frame);
    std::vector<XSFaceInfo> faces;
    // Handle 0 always takes the whole frame, even when a second one exists.
    const int32_t code = XSFaceHandleDetect(&m_faceHandles[0], image.planes, image.width,
                                            image.height, image.format, image.orientation, &faces);
    // A failed detection is logged but does not fail the call: whatever is in faces is converted,
    // and requested placeholder hands are still added. False is returned only when no face handle
    // is loaded.
    if (code != 0)
        ekCritical("Failed to detect faces, Error: %d", code);
    convertTrackerFaces(result, faces, request);
    return true;
}

bool CEkXSHumanDetector::PlatformDetectFacesInRegions(
    SEkHumanDetectionResult& result, IEkVideoFrame* frame,
    const std::vector<SEkDetectionRegion>& regions, const SEkHumanDetectionRequest& request)
{
    if (m_faceHandles.empty())
        return false;
    const SFrameImage image = frameImage(frame);
    // One handle serves one region, so with one handle and three regions only the first region is
    // searched.
    const size_t count = std::min(regions.size(), m_faceHandles.size());
    // Has a slot for each searched region, so a skipped region leaves an empty list and the later
    // indices still match their regions.
    std::vector<std::vector<XSFaceInfo>> found(count);
    for (size_t i = 0; i < count; ++i) {
        // A region reaching outside the frame would move the planes out of
        // it: only its part inside is searched, and an empty one not at all.
        const SEkDetectionRegion region =
            EkClipDetectionRegion(regions[i], image.width, image.height);
        if (region.right <= region.left || region.bottom <= region.top)
            continue;
        const SEkImagePlanes planes =
            EkRegionPlanes(image.planes, image.format, region.left, region.top);
        const int32_t code = XSFaceHandleDetect(&m_faceHandles[i], planes,
                                                region.right - region.left,
                                                region.bottom - region.top, image.format,
                                                image.orientation, &found[i]);
        if (code != 0)
            ekCritical("Failed to detect faces, Error: %d", code);
        // The tracker saw only the sub-image, so its coordinates start at the region's corner.
        // They must be in frame space before the merge compares boxes of different regions.
        EkMoveRegionFaces(found[i], int(i), region.left, region.top);
    }
    convertTrackerFaces(result, EkMergeRegionFaces(found), request);
    return true;
}

bool CEkXSHumanDetector::PlatformRunEEModel(std::vector<SEkDetectedFace>& faces)
{
    std::unique_ptr<CEkEEModelContext>& context = eeModelContext();
    if (!context)
        return false;
    context->process(faces);
    return true;
}

bool CEkXSHumanDetector::PlatformSegment(SEkHumanDetectionResult& result, IEkVideoFrame* frame,
                                         const SEkHumanDetectionRequest& request)
{
    const SFrameImage image = frameImage(frame);
    for (int kind = 0; kind < 2; ++kind) {
        if (!(request.segmentationFlags & (uint64_t(1) << kind)))
            continue;
        // A requested kind that was never loaded is only warned about, and the other kind still
        // runs. An error from a loaded handle ends the call with false, and a mask stored earlier
        // in the loop stays in the result.
        if (!m_segmenters[kind]) {
            ekWarning("Failed to detect %d segment, function is not enabled.", kind);
            continue;
        }
        XSSegmentResult mask;
        const int32_t code =
            XSSegmentHandleProcess(&m_segmenters[kind], &image.planes, image.width, image.height,
                                   image.format, image.orientation, &mask, false, false);
        if (code != 0) {
            ekCritical("Failed to detect  %d segment, Error: %d", kind, code);
            return false;
        }
        IEkVideoFrame* owned = ownedMask(mask, frame->GetDisplayRotation());
        if (!owned) {
            ekCritical("Failed to detect  %d segment, Error: %d", kind, XSSegmentImageFailed);
            return false;
        }
        // Lets go of any mask already in the slot before the slot takes over the reference that
        // ownedMask returned.
        result.masks[kind].frame.reset();
        *result.masks[kind].frame.receive() = owned;
        result.masks[kind].confidence = 1.0f;
    }
    return true;
}

void CEkXSHumanDetector::convertTrackerFaces(SEkHumanDetectionResult& result,
                                             const std::vector<XSFaceInfo>& faces,
                                             const SEkHumanDetectionRequest& request)
{
    // Appends to result.faces, so faces already in the result are kept.
    for (const XSFaceInfo& info : faces) {
        SEkDetectedFace face;
        // Keeps the low 32 bits of the 64-bit id. Ids from later regions carry their offset here:
        // id 7 of region 1 arrives as 7 + 65535 = 65542.
        face.id = uint32_t(uint64_t(info.id) & 0xffffffffu);
        face.score = info.score;
        face.rect[0] = float(info.left);
        face.rect[1] = float(info.top);
        face.rect[2] = float(info.right);
        face.rect[3] = float(info.bottom);
        // 106 points as x, y pairs, 212 floats. Visibility is filled with 1 for every point rather
        // than taken from the tracker record.
        face.landmarks.assign(info.landmarks, info.landmarks + 106 * 2);
        face.landmarkVisibility.assign(106, 1.0f);
        // Without extra points both vectors stay empty, so a reader has to check their size before
        // indexing.
        if (info.hasExtraLandmarks) {
            face.extraLandmarks.assign(info.extraLandmarks, info.extraLandmarks + 134 * 2);
            face.extraLandmarkVisibility.assign(134, 1.0f);
        }
        // Works from the 2D landmarks, so it has to follow their assignment above.
        EkEstimateHeadAngles(face.landmarks, face.pitch, face.yaw, face.roll);
        result.faces.push_back(std::move(face));
    }
    // Runs once after the loop, over the whole list, when at least one of the low seven action
    // bits is set.
    if (request.faceActionFlags & 0x7f)
        updateFaceActions(result.faces);
    const bool gestures = (request.gestureFlags & 0x1ffff) != 0;
    // Without one of the four hand bits or a gesture bit, no hand is added.
    if (!(request.handFlags & 0xf) && !gestures)
        return;
    SEkDetectedHand hand;
    hand.score = 1.0f;
    hand.type = 1;
    hand.values0.assign(6, 1.0f);
    hand.values1.assign(30, 1.0f);
    if (gestures) {
        // fetch_add returns the count before this call, so conversions 0 to 99 set gestures[9] to
        // 1 and the next one sets it to 0. The counter belongs to the process, so a new detector
        // does not start it again. Relaxed order is enough because no other data depends on the
        // count.
        const int32_t conversions = g_placeholderHands.fetch_add(1, std::memory_order_relaxed);
        hand.gestures[9] = conversions < kPlaceholderGestureFrames ? 1.0f : 0.0f;
    }
    result.hands.push_back(std::move(hand));
}
