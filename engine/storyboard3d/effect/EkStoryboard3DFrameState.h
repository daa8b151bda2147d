#pragma once

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/core/geometry/EkRect.h"
#include "engine/core/text/EkHash.h"
#include "engine/core/text/EkString.h"
#include "engine/media/frames/EkVideoFrameRef.h"
#include "engine/project/effects/EkStoryboard3DMaterialInfo.h"
#include "engine/project/effects/EkStoryboard3DSceneAnimInfo.h"
#include "engine/project/effects/EkStoryboard3DSceneTexControlInfo.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraTexture.h"
#include "engine/storyboard3d/EkStoryboard3DBoneOpInfo.h"
#include "engine/storyboard3d/EkStoryboard3DTextureInfo.h"
#include "engine/storyboard3d/effect/EkStoryboard3DLayerInfo.h"
#include "engine/storyboard3d/model/EkStoryboard3DCountedRef.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class CEkStoryboard3DCamera;
class CEkStoryboard3DImageSource;
class CEkStoryboard3DLight;
class CXraContext;

struct SEkStoryboard3DNameHash {
    size_t operator()(const CEkString& name) const { return EkHashString(name); }
};

// Where a frame lies on the canvas and how its pixels are scaled.
struct SEkStoryboard3DFrameGeometry {
    SEkImagePosition rect;
    SEkRational pixelAspectRatio{1, 1};
    SEkRational proxyScale{1, 1};

    bool operator==(const SEkStoryboard3DFrameGeometry& other) const
    {
        return rect.width == other.rect.width && rect.height == other.rect.height &&
               rect.centerX == other.rect.centerX && rect.centerY == other.rect.centerY &&
               pixelAspectRatio == other.pixelAspectRatio && proxyScale == other.proxyScale;
    }
};

// A picture an image source shows this frame. `frame` holds the counted
// reference that keeps `texture` alive when it is an input frame; textures
// of the effect's caches carry their own reference.
struct SEkStoryboard3DSourceTexture {
    CEkString path;
    CXraRef<CXraTexture> texture;
    CEkVideoFrameRef frame;
    bool halfFloat = false;
};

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
    // Draw only the background colour and the first input.
    bool passThrough = false;
    // The effect was called with two inputs.
    bool isTransition = false;
    std::map<const CEkStoryboard3DImageSource*, SEkStoryboard3DSourceTexture> sourceTextures;
    // The object parameters of this frame; null when unset.
    CEkStoryboard3DCountedRef<CEkStoryboard3DSceneAnimInfo> sceneAnimInfo;
    CEkStoryboard3DCountedRef<CEkStoryboard3DSceneTexControlInfo> texControlInfo;
    CEkStoryboard3DCountedRef<CEkStoryboard3DMaterialInfo> materialInfo;
    CEkStoryboard3DCountedRef<CEkStoryboard3DTextureInfo> textureInfo;
    CEkStoryboard3DCountedRef<CEkStoryboard3DBoneOpInfo> boneOpInfo;

    // What the layer and source-image draws read besides.
    // The scene's lights, at most three, in order.
    std::vector<CEkStoryboard3DLight*> lights;
    // By scene layer id: the opacity factor of the layer's texture control.
    std::unordered_map<CEkString, float, SEkStoryboard3DNameHash> opacityFactors;
    // By texture path: the recoloured texture frame that replaces it.
    std::unordered_map<CEkString, CEkVideoFrameRef, SEkStoryboard3DNameHash> recoloredTextures;
    // Colour gain of SDR pictures drawn into an RGBA16F output.
    float sdrGain = 1.0f;
    int32_t outputFormat = 12; // pixel format id of the output
    // Input and output frames: rectangle, pixel aspect ratio, proxy scale.
    SEkStoryboard3DFrameGeometry inputFrame;
    SEkStoryboard3DFrameGeometry outputFrame;
};
