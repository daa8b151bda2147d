#pragma once

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkRect.h"
#include "engine/core/text/EkString.h"
#include "engine/storyboard3d/effect/EkStoryboard3DLayerInfo.h"

#include <memory>
#include <vector>

class CEkStoryboard3DCamera;
class CXraContext;

// What one render call of the 3D storyboard effect works from: the canvas,
// the scene time, the camera matrices and the layer infos to draw. Built at
// the start of the call and dropped at its end.
struct SEkStoryboard3DFrameState {
    // Left, top, right, bottom on the y-up canvas, scaled by pixel aspect
    // ratio and proxy scale.
    SEkRect inputBounds;
    SEkRect outputBounds;
    // Ends in "/" unless empty; relative source paths are appended to it.
    CEkString resourceFolder;
    float sceneHeight = 720.0f;
    double time = 0.0; // scene milliseconds
    CEkStoryboard3DCamera* camera = nullptr;
    CEkMatrix4x4 view;
    CEkMatrix4x4 projection;
    CEkMatrix4x4 viewProjection; // projection x view
    // Face-matrix mode: the face matrix stands between view and layer.
    bool faceMode = false;
    CEkMatrix4x4 faceAdjustment;
    CEkMatrix4x4 facePose;
    CEkMatrix4x4 faceMatrix;
    // In draw order.
    std::vector<std::unique_ptr<CEkStoryboard3DLayerInfo>> layers;
    CXraContext* renderContext = nullptr;
    // The pass draws into a multisampled target, has a depth attachment, and
    // writes its colour into slot 1 (RGBA16F) rather than 0 (RGBA8).
    bool multisample = false;
    bool depthTest = false;
    int32_t colorBufferSlot = 0;
};
