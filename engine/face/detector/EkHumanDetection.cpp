/*
 * Answers from a request's flag words alone which detection steps it calls for, and keeps no
 * state.
 */
#include "engine/face/detector/EkHumanDetection.h"

bool EkRequestRunsFaceStep(const SEkHumanDetectionRequest& request, bool handsInFaceDetection)
{
    if (request.faceFlags & kEkFaceRequestMask)
        return true;
    if (request.faceActionFlags & kEkFaceActionRequestMask)
        return true;
    const uint32_t gestures = static_cast<uint32_t>(request.gestureFlags);
    return handsInFaceDetection &&
           ((request.handFlags & kEkHandRequestMask) || (gestures & kEkGestureRequestMask));
}

bool EkRequestAsksFor3DSet(const SEkHumanDetectionRequest& request, uint64_t setBit)
{
    // Both bits must be present: for set bit 0x8 the mask is 0xa, so face flags of 0x8 alone give
    // false.
    const uint64_t both = kEkFaceRequestPose3D | setBit;
    return (request.faceFlags & both) == both;
}

bool EkRequestAsksForSegmentation(const SEkHumanDetectionRequest& request, int kind)
{
    // Checked before the shift, because shifting by a negative count is undefined.
    if (kind < 0 || kind >= kEkSegmentationKinds)
        return false;
    return (request.segmentationFlags & kEkSegmentationRequestMask & (uint64_t(1) << kind)) != 0;
}
