#pragma once

#include "engine/face/detector/EkDetectedFace.h"
#include "engine/media/frames/EkVideoFrameRef.h"

#include <cstdint>
#include <vector>

// What a caller asks of one detection, word by word.
struct SEkHumanDetectionRequest {
    uint64_t faceFlags = 0;         // low byte: faces; bits below
    uint64_t faceActionFlags = 0;   // 0x7f: blink, mouth, shake and nod values
    uint64_t expressionFlags = 0;   // 0x1: run the EE model
    uint64_t handFlags = 0;         // 0xf: hands; 0x2 hand 3D pose
    uint64_t gestureFlags = 0;      // 0x1ffff: one bit per gesture value
    uint64_t segmentationFlags = 0; // 0x1 mask kind 0, 0x2 mask kind 1
};

constexpr uint64_t kEkFaceRequestMask = 0xff;
constexpr uint64_t kEkFaceRequestFaces = 0x1;
// Head pose and 3D landmarks; the three 3D sets below act only with it.
constexpr uint64_t kEkFaceRequestPose3D = 0x2;
constexpr uint64_t kEkFaceRequestExtra2D = 0x4;
constexpr uint64_t kEkFaceRequestExtra3D = 0x8;
constexpr uint64_t kEkFaceRequestEyeballCenters3D = 0x10;
constexpr uint64_t kEkFaceRequestEyeballContours3D = 0x40;
constexpr uint64_t kEkFaceActionRequestMask = 0x7f;
constexpr uint64_t kEkExpressionRequestEE = 0x1;
constexpr uint64_t kEkHandRequestMask = 0xf;
constexpr uint64_t kEkHandRequestPose3D = 0x2;
constexpr uint64_t kEkGestureRequestMask = 0x1ffff;
constexpr uint64_t kEkSegmentationRequestMask = 0x3;
constexpr int kEkSegmentationKinds = 2;
constexpr int kEkGestureCount = 17;

// Whether a detection runs the platform's face step (which clears the faces
// and hands first). Hands and gestures count only when the detector runs
// hands within face detection; gesture bits are read from the low 32 bits.
bool EkRequestRunsFaceStep(const SEkHumanDetectionRequest& request, bool handsInFaceDetection);
// Whether a 3D set is asked for: its bit together with the head pose bit.
bool EkRequestAsksFor3DSet(const SEkHumanDetectionRequest& request, uint64_t setBit);
// Whether segmentation kind 0 or 1 is asked for; false for other kinds.
bool EkRequestAsksForSegmentation(const SEkHumanDetectionRequest& request, int kind);

struct SEkSegmentationMask {
    CEkVideoFrameRef frame; // the mask; null when none
    float confidence = 0.0f;
};

// Owned by the caller and reusable from frame to frame: a face step clears
// faces and hands, and mask k changes only when segmentation kind k ran.
struct SEkHumanDetectionResult {
    std::vector<SEkDetectedFace> faces;
    std::vector<SEkDetectedHand> hands;
    SEkSegmentationMask masks[kEkSegmentationKinds];
};
