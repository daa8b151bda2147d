#pragma once

#include "engine/core/geometry/EkRational.h"
#include "engine/effects/geometry/EkMaskMesh.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <vector>

class CEkMaskGeneratorRegionInfo;

// What one render of the shape mask works from: the output's geometry, the
// settings and, once built, the regions' meshes (one per region, more for a
// region beyond 16-bit indices).
struct SEkShapeMaskRenderParams {
    SEkImagePosition rect;
    SEkRational pixelAspectRatio{1, 1};
    SEkRational proxyScale{1, 1};
    float featherWidth = 0.0f;
    float innerIntensity = 1.0f;
    bool keepRGB = false;
    bool inverse = false;
    bool featherCompensation = true;
    const CEkMaskGeneratorRegionInfo* regionInfo = nullptr;
    // 1 for centred full-resolution pixel coordinates, 0 for normalised ones.
    int32_t timelineCoordinates = 0;
    std::vector<SEkMaskMesh> meshes;
};

// Whether timeline coordinates can be brought to the output: a positive
// proxy scale.
bool EkShapeMaskScaleUsable(const SEkShapeMaskRenderParams& params);

// Fills `params.meshes` from the regions, in region order; a region with no
// usable outline gives an empty mesh.
void EkBuildShapeMaskMeshes(SEkShapeMaskRenderParams* params);
