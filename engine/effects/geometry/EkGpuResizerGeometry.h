#pragma once

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <cstdint>

// Render flags of "gpu_resizer" (the integer argument of its Render).
enum EkGpuResizerFlags : int32_t {
    EkGpuResizerAspectMode = 0x1, // fit the whole source by aspect ratio
    EkGpuResizerMipmapped = 0x2,  // minify through a mipmapped copy
    EkGpuResizerFitMask = 0x300,  // aspect mode: 0 fit, 0x100 pan-and-scan, else stretch
    EkGpuResizerPanAndScan = 0x100,
};

// What the resizer needs to know of one frame.
struct SEkGpuResizerFrame {
    SEkImagePosition rect;
    SEkRational pixelAspectRatio = {1, 1};
    SEkRational proxyScale = {1, 1};
    int32_t displayRotation = 0;
};

// The parameter values that move the picture.
struct SEkGpuResizerPlacement {
    float scale = 1.0f; // about the source's centre
    float pan = 0.0f;   // -1 keeps the left (or top) edge, 1 the right (or bottom)
    float scan = 1.0f;  // 0 fits, 1 fills
    bool mirror = false;
};

// Where the source quad lands: `model` maps the source rectangle (left, top,
// right, bottom, y up) into clip space.
struct SEkGpuResizerGeometry {
    CEkMatrix4x4 model;
    float left = 0, top = 0, right = 0, bottom = 0;
};

SEkGpuResizerFrame EkGpuResizerFrameOf(IEkVideoFrame* frame);

// The quarter turns that bring the source's stored picture to the output's:
// the source's display rotation less the output's.
int32_t EkGpuResizerQuarterTurns(const SEkGpuResizerFrame& source,
                                 const SEkGpuResizerFrame& output);

SEkGpuResizerGeometry EkComputeGpuResizerGeometry(const SEkGpuResizerFrame& source,
                                                  const SEkGpuResizerFrame& output,
                                                  const SEkGpuResizerPlacement& placement,
                                                  int32_t flags);
