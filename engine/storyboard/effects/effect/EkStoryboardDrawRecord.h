#pragma once

#include "engine/core/geometry/EkPointF.h"
#include "engine/core/geometry/EkRect.h"
#include "engine/core/text/EkString.h"
#include "engine/storyboard/effects/effect/EkStoryboardTrackQuad.h"

#include <cstdint>
#include <string>

// What one track draw put into the output, for checking the drawing against
// an independent renderer: where the quad landed, what it sampled and how
// it blended.
struct SEkStoryboardDrawRecord {
    // CEkStoryboardPipelines::Program.
    int32_t program = 0;
    int32_t blendingMode = 0;
    int32_t blendIndex = 0;
    // Drawn into a cleared frame and composited over the output.
    bool separatePass = false;
    bool halfFloat = false;
    float opacity = 1.0f;
    float rgbGain = 1.0f;
    bool antiAliased = true;
    // The track's rectangle in scene units and its transform (m11, m12,
    // m13, m21, m22, m23, dx, dy, m33; points map as row vectors).
    SEkRect rect;
    float transform[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The quad's corners in output pixels (x right, y down from the top
    // left), in the quad's corner order.
    SEkStoryboardCorners corners;
    // The track's picture: a file path, or ":1" / ":!1" for the inputs and
    // an empty path for a group's frame; its size and coordinates.
    int32_t sourceType = 0;
    CEkString sourcePath;
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
    bool sourceBottomUp = false;
    SEkStoryboardCorners sourceCoordinates;
    // The alpha pattern's picture and its edges, when masked.
    CEkString maskPath;
    bool maskBottomUp = false;
    SEkStoryboardCorners maskCoordinates;
    float lowProgressEdge = 0.0f;
    float middleProgressEdge = 0.0f;
    float highProgressEdge = 0.0f;
    float borderColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float solidColorBorder = 0.0f;
    float softColorBorder = 0.0f;
    // The alpha-channel picture, when given.
    CEkString alphaPath;
    bool alphaBottomUp = false;
    SEkStoryboardCorners alphaCoordinates;
};

// One JSON object holding the record.
std::string EkStoryboardDrawRecordToJson(const SEkStoryboardDrawRecord& record);
