#pragma once

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <array>
#include <cstdint>

class CEkCustomAvatarContext;
class CEkStoryboard3DBoneOpInfo;
class CEkStoryboard3DMorphingInfo;
class CEkStoryboard3DTextureInfo;

// What one frame of "custom avatar" hands its storyboard; built anew for
// every frame, its references released with it.
struct SEkCustomAvatarFrameInfo {
    SEkCustomAvatarFrameInfo() = default;
    SEkCustomAvatarFrameInfo(const SEkCustomAvatarFrameInfo&) = delete;
    SEkCustomAvatarFrameInfo& operator=(const SEkCustomAvatarFrameInfo&) = delete;
    ~SEkCustomAvatarFrameInfo();

    CEkCustomAvatarContext* context = nullptr;
    int64_t effectTime = 0; // microseconds
    bool faceTracking = false;
    bool bodyFixed = false;
    bool transparent = false;
    int32_t orientation = 0;
    std::array<float, 3> up{{0.0f, 1.0f, 0.0f}};
    int32_t faceIndex = -1;
    float fieldOfView = 0.0f;
    CEkMatrix4x4 alignment;
    CEkMatrix4x4 facePose;
    CEkStoryboard3DMorphingInfo* expressionWeights = nullptr; // one reference
    CEkStoryboard3DBoneOpInfo* boneOperations = nullptr;      // one reference
    CEkStoryboard3DTextureInfo* materialColors = nullptr;     // one reference
    std::array<float, 4> background{};                        // premultiplied
    SEkImagePosition rect;
    SEkRational pixelAspectRatio;
    SEkRational proxyScale;
};
