#pragma once

#include "engine/core/geometry/EkRational.h"
#include "engine/core/geometry/EkRect.h"
#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/text/EkString.h"
#include "engine/face/detector/EkHumanDetection.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CEkARSceneAudioManager;
class CEkARSceneContext;
struct IEkEffectSettings;

// Where a scene's 3-D model sits on one detected face.
struct SEkARSceneFacePose {
    // The model's eye and nose anchors onto the detector's mean face.
    CEkMatrix4x4 modelMatrix;
    // The same, scaled per axis by the face's shape ratio; identity unless
    // the scene asks for accurate face matching.
    CEkMatrix4x4 matchedModelMatrix;
    // The face's translation, then its rotations about x, y and z.
    CEkMatrix4x4 poseMatrix;
    CEkMatrix4x4 translationMatrix;
    std::vector<float> fakeFaceMesh; // the face's 3-D points, when a pass needs them
    std::vector<float> extraInfo;    // its 134-point set, when asked for as well
};

struct SEkARSceneHandPose {
    CEkMatrix4x4 modelMatrix;
    CEkMatrix4x4 poseMatrix;
};

// Everything one render of an "ar scene" works on: the output's geometry,
// the switches its settings give, and the faces and hands found with their
// poses. Lives for one render call.
struct SEkARSceneFrameState {
    SEkImagePosition frameRect;
    SEkRational pixelAspectRatio{1, 1};
    SEkRational proxyScale{1, 1};
    SEkRect scaledBounds;
    int32_t pixelFormat = 12; // 13 for half-float outputs
    CEkARSceneContext* context = nullptr;
    CEkARSceneAudioManager* audioManager = nullptr;
    IEkEffectSettings* settings = nullptr;
    int64_t sceneTime = 0; // microseconds since the scene started
    int32_t sceneTimeMs = 0;
    bool beautyEffect = false;
    bool beautyShape = false;
    bool makeupActive = false;
    bool skinColorActive = false;
    bool customAvatarActive = false;
    bool needsFakeFaceMesh = false;
    bool beautyFaceOnly = false;
    bool advancedBeauty = false;
    bool useFaceExtraInfo = false;
    bool detectionWanted = false;
    bool faceDetectionNeeded = false;
    bool handDetectionNeeded = false;
    bool previewFaceTracking = false;
    bool previewBodyFixed = false;
    bool noWarpInfoCache = false;
    SEkHumanDetectionResult detection;
    float cameraFovy = 45.0f;
    std::unordered_map<uint32_t, std::unique_ptr<SEkARSceneFacePose>> facePoses;
    std::unordered_map<uint32_t, std::unique_ptr<SEkARSceneHandPose>> handPoses;
    int32_t rotationIndex = 0; // quarter turns from the host picture to upright
    std::vector<std::array<float, 4>> detectionRegions; // left, top, right, bottom pixels
    CEkString sceneDirectory; // ends in "/"

    int32_t width() const { return frameRect.width; }
    int32_t height() const { return frameRect.height; }
    const SEkARSceneFacePose* facePose(uint32_t id) const;
    const SEkARSceneHandPose* handPose(uint32_t id) const;
};
