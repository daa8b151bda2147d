#pragma once

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/effects/beauty/makeup/EkMakeupDataRef.h"
#include "engine/effects/beauty/makeup/EkMakeupParts.h"
#include "engine/project/effects/EkStoryboard3DFakeFaceLandmarks.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/storyboard3d/EkStoryboard3DTextureInfo.h"

#include <array>
#include <cstdint>
#include <vector>

class CEkMakeupContext;
struct IEkEffectSettings;

// What one render of the makeup effect reads once and shares among its passes.
struct SEkMakeupFrameState {
    static constexpr size_t kFacePointCount = 106;

    // Reads the settings; the face-dependent values only for a face of 106
    // landmarks in set 0 (a missing landmark object counts as no face).
    void read(IEkEffectSettings* settings, IEkVideoFrame* output);
    bool hasFace() const
    {
        return faceLandmarks && faceLandmarks->values(0).size() == kFacePointCount * 3;
    }
    // Whether the projected points of set reach index (the mouth polygons).
    bool hasProjectedPoint(int32_t set, int32_t index) const
    {
        return size_t(index) * 2 + 1 < projected[size_t(set)].size();
    }

    CEkMakeupContext* context = nullptr;
    float intensity = 1.0f;
    bool useExtraLayout = false;
    int64_t customBits = 0;
    std::array<float, kEkMakeupPartCount> partIntensities{};
    std::array<EkMakeupDataRef<CEkStoryboard3DTextureInfo>, kEkMakeupPartCount> textureInfos;
    int64_t effectTime = -1;
    int32_t faceId = -1;
    float fieldOfView = 45.0f;
    CEkMatrix4x4 modelMatrix;
    CEkMatrix4x4 poseMatrix;
    CEkMatrix4x4 modelViewProjection;
    EkMakeupDataRef<CEkStoryboard3DFakeFaceLandmarks> faceLandmarks;
    std::array<std::vector<float>, 2> projected;   // x, y in normalised device coordinates
    std::array<std::vector<float>, 2> modelPoints; // x, y, z
    IEkVideoFrame* output = nullptr;               // borrowed for the call
    SEkImagePosition outputRect;
    SEkRational pixelAspectRatio;
    SEkRational proxyScale;
    int32_t outputFormat = 0;

private:
    void readFace(IEkEffectSettings* settings);
};

// 16 values of a float array in the order the matrix type stores them; a
// shorter or missing array leaves matrix as it was.
void EkMakeupReadMatrix(IEkEffectSettings* settings, int32_t id, CEkMatrix4x4& matrix);
